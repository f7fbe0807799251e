/*
 * Plays a scripted Modbus device on the master side of a pseudo-terminal. A worker thread polls
 * the master and gathers bytes, then cuts out complete requests with RequestLength and records
 * each one. It writes the replies the current script returns and counts each finished reply. One
 * mutex guards the script, the recorded requests, the reply count and the stop flag. The condition
 * variable wakes WaitForReplies and also cuts short any Pause once the destructor sets the stop
 * flag.
 */
#include "PtyResponder.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace mbus_test {

PtyResponder::PtyResponder(Script script) : script_(std::move(script))
{
    masterFd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (masterFd_ < 0 || ::grantpt(masterFd_) != 0 || ::unlockpt(masterFd_) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    slavePath_ = ::ptsname(masterFd_);
    // Holding the slave open keeps the master from seeing a hang-up while the
    // library has the port closed; raw mode stops the line discipline from
    // echoing replies back before the library configures the line.
    slaveFd_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    ::tcgetattr(slaveFd_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slaveFd_, TCSANOW, &tio);
    thread_ = std::thread(&PtyResponder::Run, this);
}

PtyResponder::~PtyResponder()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The flag is set under the lock, and the notify then wakes any Pause, so join does not
        // wait out a long scripted delay.
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
    ::close(slaveFd_);
    ::close(masterFd_);
}

void PtyResponder::SetScript(Script script)
{
    std::lock_guard<std::mutex> guard(lock_);
    script_ = std::move(script);
}

std::vector<std::string> PtyResponder::Requests() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
}

bool PtyResponder::WaitForReplies(size_t count, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, limit, [&] { return repliesWritten_ >= count; });
}

bool PtyResponder::Pause(int ms)
{
    std::unique_lock<std::mutex> guard(lock_);
    return !changed_.wait_for(guard, std::chrono::milliseconds(ms), [this] { return stop_; });
}

void PtyResponder::Write(const ScriptedReply& reply)
{
    if (!reply.byteByByte) {
        (void)!::write(masterFd_, reply.bytes.data(), reply.bytes.size());
        return;
    }
    for (char c : reply.bytes) {
        (void)!::write(masterFd_, &c, 1);
        // Each byte is followed by about 2 ms, so an 8-byte reply arrives in eight writes over
        // roughly 16 ms. Stopping abandons the rest of the reply.
        if (!Pause(2))
            return;
    }
}

void PtyResponder::Run()
{
    std::string pending;
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (stop_)
                return;
        }
        pollfd p{masterFd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        char block[256];
        const ssize_t got = ::read(masterFd_, block, sizeof block);
        if (got <= 0)
            continue;
        pending.append(block, static_cast<size_t>(got));
        // A request of the other serial framing is told apart by its ':'.
        for (;;) {
            // The buffer is classified by its first byte on each pass. RTU requests are cut at a
            // fixed 8 bytes, so several requests that came in one read are taken out one after
            // another.
            const Wire wire = !pending.empty() && pending[0] == ':' ? Wire::Ascii : Wire::Rtu;
            const size_t length = RequestLength(wire, pending);
            if (length == 0)
                break;
            const std::string request = pending.substr(0, length);
            pending.erase(0, length);
            Script script;
            {
                std::lock_guard<std::mutex> guard(lock_);
                requests_.push_back(request);
                // The script is copied under the lock and run outside it, so SetScript from the
                // test thread can replace it without touching the copy in use.
                script = script_;
            }
            for (const ScriptedReply& reply : script(ParseRequest(wire, request))) {
                if (reply.delayMs > 0 && !Pause(reply.delayMs))
                    return;
                Write(reply);
                {
                    std::lock_guard<std::mutex> guard(lock_);
                    // The count grows only after every byte of a reply has been written, which
                    // WaitForReplies relies on.
                    ++repliesWritten_;
                }
                changed_.notify_all();
            }
        }
    }
}

}  // namespace mbus_test
