/*
 * Ends the event loop on SIGTERM, SIGINT or SIGHUP. The signal handler only writes one byte into a
 * connected socket pair, and a QSocketNotifier on the other end reads that byte in the event loop
 * and calls QCoreApplication::exit there. The destructor restores default handling first, then
 * drops the notifier and closes both ends.
 */
#include "ui/main/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler only writes the signal number; the event loop does the rest.
int wakeFds[2] = {-1, -1};

// write is one of the few calls allowed in a handler; errno is restored because the interrupted
// code may be about to read it. The socket is non-blocking, so with a full buffer the byte is
// dropped and the handler never waits.
extern "C" void OnTerminationSignal(int signal)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(wakeFds[1], &number, 1);
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals()
{
    // If socketpair fails, no handler is installed and notifier stays empty, so the destructor
    // does nothing.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeFds) != 0)
        return;
    notifier = std::make_unique<QSocketNotifier>(wakeFds[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [] {
        unsigned char number = 0;
        if (::read(wakeFds[0], &number, 1) == 1)
            QCoreApplication::exit();
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes interrupted system calls instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier)
        return;
    for (int signal : kSignals)
        ::signal(signal, SIG_DFL);
    notifier.reset();
    for (int& fd : wakeFds) {
        ::close(fd);
        fd = -1;
    }
}
