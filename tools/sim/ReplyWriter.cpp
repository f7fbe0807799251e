/*
 * Puts one reply frame on a descriptor. Send waits out the fault delay, cuts the frame into pieces
 * with pauses between them, and passes each piece to WriteAll. WriteAll repeats short writes and
 * polls when the descriptor is full. Every wait also watches the stop event.
 */
#include "tools/sim/ReplyWriter.h"

#include <algorithm>
#include <cerrno>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tk3x0sim {

bool ReplyWriter::Send(std::span<const uint8_t> frame, const FaultSettings& faults) const
{
    if (faults.delay.count() > 0 && stop_.SleepFor(faults.delay))
        return false;
    // There is at least one piece and never less than one byte per piece, so 20 pieces of an
    // 8-byte frame become 8.
    const std::size_t pieces = std::clamp<std::size_t>(faults.splitPieces, 1, std::max<std::size_t>(frame.size(), 1));
    std::size_t sent = 0;
    for (std::size_t i = 0; i < pieces; ++i) {
        if (i > 0 && faults.splitGap.count() > 0 && stop_.SleepFor(faults.splitGap))
            return false;
        // Cut points at size*(i+1)/pieces always finish on the frame end: 10 bytes in 3 pieces
        // split at 3, 6 and 10.
        const std::size_t end = frame.size() * (i + 1) / pieces;
        if (!WriteAll(frame.subspan(sent, end - sent)))
            return false;
        sent = end;
    }
    return true;
}

bool ReplyWriter::WriteAll(std::span<const uint8_t> bytes) const
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a closed peer give an error return instead of raising SIGPIPE.
        const ssize_t n = socket_ ? ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL)
                                  : ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A full line or socket buffer: wait for room, but not past a stop.
            pollfd p[2] = {{fd_, POLLOUT, 0}, {stop_.Fd(), POLLIN, 0}};
            if (::poll(p, 2, 1000) <= 0 || (p[1].revents & POLLIN))
                return false;
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace tk3x0sim
