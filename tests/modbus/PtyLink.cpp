/*
 * Joins two pseudo-terminals back to back. The constructor opens both and holds each slave side
 * open in raw mode, then starts a thread that copies whatever arrives on either master to the
 * other master. A pipe is used to wake that thread: the destructor writes one byte to it and joins
 * the thread before it closes any descriptor.
 */
#include "PtyLink.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace mbus_test {

PtyLink::PtyLink()
{
    for (End& end : ends_) {
        end.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (end.master < 0 || ::grantpt(end.master) != 0 || ::unlockpt(end.master) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        end.slavePath = ::ptsname(end.master);
        // Raw mode on the held slave keeps the line discipline from echoing or editing bytes
        // before either program configures its line.
        end.keeper = ::open(end.slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios tio{};
        ::tcgetattr(end.keeper, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(end.keeper, TCSANOW, &tio);
    }
    if (::pipe2(wake_, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    thread_ = std::thread(&PtyLink::Run, this);
}

PtyLink::~PtyLink()
{
    (void)!::write(wake_[1], "x", 1);
    thread_.join();
    for (End& end : ends_) {
        ::close(end.keeper);
        ::close(end.master);
    }
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void PtyLink::Run()
{
    for (;;) {
        // The array is rebuilt on every pass, so revents starts cleared for each poll.
        pollfd watched[] = {{wake_[0], POLLIN, 0}, {ends_[0].master, POLLIN, 0}, {ends_[1].master, POLLIN, 0}};
        if (::poll(watched, 3, -1) < 0)
            continue;
        // Any event on the wake pipe ends the thread, even with data still waiting on the
        // terminals.
        if (watched[0].revents)
            return;
        for (int i = 0; i < 2; ++i) {
            if (!(watched[1 + i].revents & POLLIN))
                continue;
            char block[512];
            const ssize_t got = ::read(ends_[i].master, block, sizeof block);
            if (got > 0)
                (void)!::write(ends_[1 - i].master, block, static_cast<size_t>(got));
        }
    }
}

}  // namespace mbus_test
