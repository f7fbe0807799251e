/*
 * Implements a stop flag on a nonblocking eventfd: Raise adds to its counter, and because nothing
 * reads the counter back, the descriptor stays readable, so a poll on Fd and SleepFor both report
 * the event from then on.
 */
#include "tools/sim/WakeEvent.h"

#include <algorithm>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace tk3x0sim {

WakeEvent::WakeEvent() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeEvent::~WakeEvent()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void WakeEvent::Raise()
{
    const uint64_t one = 1;
    // Never read back, so the event stays readable for every poller.
    [[maybe_unused]] const ssize_t n = ::write(fd_, &one, sizeof one);
}

bool WakeEvent::Raised() const
{
    return SleepFor(std::chrono::milliseconds(0));
}

bool WakeEvent::SleepFor(std::chrono::milliseconds duration) const
{
    // Each pass polls only for the time left until the deadline, so a poll ended early by a
    // signal, or a timeout rounded down to whole milliseconds, resumes instead of cutting the
    // sleep short.
    const auto deadline = std::chrono::steady_clock::now() + duration;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd_, POLLIN, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
        if (n > 0)
            return true;
        if (n == 0 && std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

}  // namespace tk3x0sim
