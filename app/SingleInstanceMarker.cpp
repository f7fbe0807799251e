/*
 * Keeps one copy per user through a listening abstract Unix socket whose name includes the user
 * id. TryCreate() binds the name; if the name is taken, it connects to the holder and keeps that
 * connection for AskToBringForward(). The first copy answers through a QSocketNotifier on its
 * listener: each connection sends a UTF-8 title, closes its write side, and gets one byte, '1' or
 * '0', from the handler. Release() and Reclaim() close and rebind the listener while keeping the
 * handler. Every wait has a deadline, so neither side blocks for long on a silent peer.
 */
#include "app/SingleInstanceMarker.h"

#include <QByteArray>
#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A title is at most a few hundred characters; anything longer is not from
// a copy of this program.
constexpr qsizetype kMaxRequestBytes = 4096;
// The limit applies to each request on the answering side, counted from its acceptance.
constexpr int kRequestTimeoutMs = 1000;
constexpr char kYes = '1';
constexpr char kNo = '0';

socklen_t AbstractAddress(const QString& name, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const QByteArray bytes = name.toUtf8();
    const std::size_t length = std::min<std::size_t>(bytes.size(), sizeof address.sun_path - 1);
    // A leading zero byte puts the name in the abstract namespace: no file,
    // gone with the last socket that holds it.
    std::memcpy(address.sun_path + 1, bytes.constData(), length);
    // Abstract names match on the exact length given, with no terminator. A 25-byte name gives
    // offsetof(sun_path) + 1 + 25.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

// Another user could hold the name (abstract names are shared by everyone in
// the network namespace); only a peer of our own user counts.
bool PeerIsSameUser(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // SO_PEERCRED reports the peer's credentials as they were when it connected or listened.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::getuid();
}

// Recomputes the time left on every round, so retries after EINTR never pass the deadline. True on
// any event, including an error or a hang-up, which the following recv then reports.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A remainder below one millisecond counts as expired.
        if (left.count() <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(left.count()));
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0;
    }
}

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}  // namespace

QString SingleInstanceMarker::DefaultName()
{
    return QStringLiteral("_CPL_TK3x0_APP_RUN_%1").arg(::getuid());
}

SingleInstanceMarker::SingleInstanceMarker(const QString& name) : name(name) {}

SingleInstanceMarker::~SingleInstanceMarker()
{
    // The notifier goes first so that it never watches a descriptor that has already been closed.
    notifier.reset();
    CloseFd(listener);
    CloseFd(runningCopy);
}

SingleInstanceMarker::Claim SingleInstanceMarker::TryCreate()
{
    sockaddr_un address;
    const socklen_t length = AbstractAddress(name, address);

    // Binding is the test and the claim at once, so two copies started at the
    // same moment cannot both win.
    listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0)
        return Claim::Unavailable;
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(listener, 16) == 0)
        return Claim::Created;
    // errno is read before CloseFd(), whose close() may change it.
    const bool taken = errno == EADDRINUSE;
    CloseFd(listener);
    if (!taken)
        return Claim::Unavailable;

    runningCopy = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A name held by another user's socket yields Unavailable, not OtherCopyRuns.
    if (runningCopy >= 0 && ::connect(runningCopy, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
        PeerIsSameUser(runningCopy))
        return Claim::OtherCopyRuns;
    CloseFd(runningCopy);
    return Claim::Unavailable;
}

void SingleInstanceMarker::AnswerRequests(std::function<bool(const QString&)> answer)
{
    if (listener < 0)
        return;
    // The handler is kept so that Reclaim() can answer with it again.
    handler = std::move(answer);
    notifier = std::make_unique<QSocketNotifier>(listener, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { AnswerPendingRequests(); });
}

void SingleInstanceMarker::Release()
{
    notifier.reset();
    CloseFd(listener);
}

bool SingleInstanceMarker::Reclaim()
{
    if (listener >= 0)
        return true;
    if (TryCreate() != Claim::Created) {
        // A failed TryCreate() may have left a connection to another copy open; Reclaim() does not
        // use it.
        CloseFd(runningCopy);
        return false;
    }
    if (handler)
        AnswerRequests(handler);
    return true;
}

void SingleInstanceMarker::AnswerPendingRequests()
{
    for (;;) {
        // The listener is non-blocking, so accepting ends with EAGAIN once the queue is empty; one
        // activation answers every pending connection.
        int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Connections from another user are closed without a reply.
        if (PeerIsSameUser(client))
            AnswerRequest(client);
        CloseFd(client);
    }
}

void SingleInstanceMarker::AnswerRequest(int client)
{
    // A request is the title in UTF-8, ended by the end of the stream. The
    // wait is bounded so a stuck peer cannot hold the window's thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestTimeoutMs);
    QByteArray request;
    char buffer[512];
    for (;;) {
        if (!WaitFor(client, POLLIN, deadline))
            return;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
        // EAGAIN after poll() is retried until the deadline.
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            return;
        if (n == 0)
            break;
        request.append(buffer, n);
        // An oversized request gets no reply; the asker then sees the connection close and returns
        // false.
        if (request.size() > kMaxRequestBytes)
            return;
    }
    // A peer that sent nothing, such as an empty title, is closed without a reply.
    if (request.isEmpty())
        return;
    // Without a handler, every request is answered with '0'.
    const char reply = handler && handler(QString::fromUtf8(request)) ? kYes : kNo;
    ::send(client, &reply, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Sends the whole title, then shuts down the write side; that end of stream is what
// AnswerRequest() waits for. A single deadline covers both sending and the reply.
bool SingleInstanceMarker::AskToBringForward(const QString& title, int timeoutMs)
{
    if (runningCopy < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const QByteArray request = title.toUtf8();
    qsizetype sent = 0;
    while (sent < request.size()) {
        if (!WaitFor(runningCopy, POLLOUT, deadline))
            return false;
        const ssize_t n = ::send(runningCopy, request.constData() + sent, static_cast<size_t>(request.size() - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    ::shutdown(runningCopy, SHUT_WR);
    char reply = kNo;
    while (WaitFor(runningCopy, POLLIN, deadline)) {
        const ssize_t n = ::recv(runningCopy, &reply, 1, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Closing without a byte (n == 0) or an error counts as "no".
        return n == 1 && reply == kYes;
    }
    return false;
}
