/*
 * Connects a TCP socket to a dotted IPv4 address within a time-out and runs a receive thread that
 * appends incoming bytes to the handle's shared receive buffer. The thread and the transaction
 * thread meet under arrivalLock_: the thread appends and signals arrived_, Send empties the buffer
 * before each request, and Receive waits until the buffer length differs from seen_, the length it
 * last reported. The length is published with release order, so a reader that loads it with
 * acquire also sees the bytes below it. Destruction shuts the socket down first, so the thread
 * leaves recv and can be joined.
 */
#include "modbus/TcpConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>

#include "modbus/mbus.h"

namespace mbus {
namespace {

// Send and receive time-out of the socket; while idle, recv returns EAGAIN every 500 ms and the
// receive loop simply calls it again.
constexpr int kIoTimeoutMs = 500;
constexpr size_t kReceiveBlock = 100;
constexpr std::chrono::microseconds kSpin{100};

bool SetIoOptions(int fd)
{
    const int on = 1;
    // Split into seconds and microseconds: 500 ms gives {0, 500000}.
    const timeval limit{kIoTimeoutMs / 1000, (kIoTimeoutMs % 1000) * 1000};
    return ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0 &&
           ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0 &&
           ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0;
}

// The address as inet_addr reads it; only plain ASCII can be a dotted address.
bool ParseAddress(const wchar_t* text, in_addr& out)
{
    std::string narrow;
    for (const wchar_t* p = text; *p; ++p) {
        if (static_cast<uint32_t>(*p) >= 0x80)
            return false;
        narrow += static_cast<char>(*p);
    }
    out.s_addr = ::inet_addr(narrow.c_str());
    return out.s_addr != INADDR_NONE;
}

bool SetBlocking(int fd, bool blocking)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

bool ConnectWithin(int fd, const sockaddr_in& peer, int32_t timeoutMs)
{
    if (!SetBlocking(fd, false))
        return false;
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
    if (!connected && errno == EINPROGRESS) {
        // A refused connection wakes the wait at once with the error set.
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        // Writable within timeoutMs with no pending socket error counts as connected; a negative
        // timeoutMs polls once without waiting, since poll would take a negative value as no
        // limit.
        connected = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs) == 1 &&
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    return SetBlocking(fd, true) && connected;
}

}  // namespace

TcpConnection::TcpConnection(int fd, ReceiveBuffer& rx) : fd_(fd), rx_(rx) {}

std::unique_ptr<TcpConnection> TcpConnection::Open(const wchar_t* address, uint16_t port, int32_t timeoutMs,
                                                   ReceiveBuffer& rx)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    if (!SetIoOptions(fd) || !ParseAddress(address, peer.sin_addr) || !ConnectWithin(fd, peer, timeoutMs)) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<TcpConnection> connection(new TcpConnection(fd, rx));
    try {
        connection->receiver_ = std::thread(&TcpConnection::ReceiveLoop, connection.get());
    } catch (const std::system_error&) {
        // The unique_ptr is destroyed on return, and its destructor shuts down and closes the
        // socket; receiver_ is not joinable, so nothing is joined.
        return nullptr;
    }
    return connection;
}

TcpConnection::~TcpConnection()
{
    // Wakes the receive thread out of recv(); it sees the end of the stream.
    ::shutdown(fd_, SHUT_RDWR);
    if (receiver_.joinable())
        receiver_.join();
    ::close(fd_);
}

void TcpConnection::ReceiveLoop()
{
    uint8_t block[kReceiveBlock];
    for (;;) {
        const ssize_t got = ::recv(fd_, block, sizeof block, 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        // Zero is the end of the stream, which is also what the destructor's shutdown causes; any
        // other error ends the thread too, and no more bytes arrive after that.
        if (got <= 0)
            break;
        {
            std::lock_guard<std::mutex> guard(arrivalLock_);
            // At most kBufferSize - 1 bytes are held; a reply that does not fit is
            // dropped and its transaction times out.
            const uint32_t held = rx_.length.load(std::memory_order_relaxed);
            const uint32_t room = kBufferSize - 1 - held;
            // Example: with room 23, a 100-byte block contributes only its first 23 bytes; once
            // room is 0, nothing more is stored until Send empties the buffer.
            const uint32_t taken = static_cast<uint32_t>(got) < room ? static_cast<uint32_t>(got) : room;
            for (uint32_t i = 0; i < taken; ++i)
                rx_.bytes[held + i] = block[i];
            rx_.length.store(held + taken, std::memory_order_release);
        }
        arrived_.notify_all();
    }
}

int32_t TcpConnection::Send(const uint8_t* request, uint32_t length, const TraceView& trace)
{
    {
        std::lock_guard<std::mutex> guard(arrivalLock_);
        // What came after the last judged reply (late replies of earlier
        // requests) is dropped unseen.
        const uint32_t held = rx_.length.load(std::memory_order_relaxed);
        if (held > rx_.judged)
            trace.Emit(MBUS_TRACE_DISCARDED, 0, rx_.bytes + rx_.judged, held - rx_.judged);
        // Emptying happens under the lock, so the receive thread cannot append at the old length
        // in between; seen_ is reset so that the next Receive waits for the first byte of the new
        // reply.
        rx_.length.store(0, std::memory_order_relaxed);
        rx_.judged = 0;
        seen_ = 0;
    }
    uint32_t sent = 0;
    while (sent < length) {
        // MSG_NOSIGNAL makes a closed peer give an error here instead of raising SIGPIPE in the
        // process.
        const ssize_t n = ::send(fd_, request + sent, length - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return MBUS_E_NOT_OPEN;
        sent += static_cast<uint32_t>(n);
    }
    return 0;
}

int32_t TcpConnection::Receive(uint32_t waitMs)
{
    // A nearby peer answers within microseconds; looking a few times before
    // going to sleep saves the wake-up round trip through the scheduler.
    const auto spinEnd = std::chrono::steady_clock::now() + kSpin;
    while (rx_.length.load(std::memory_order_acquire) == seen_ && std::chrono::steady_clock::now() < spinEnd) {
        std::this_thread::yield();
    }
    std::unique_lock<std::mutex> guard(arrivalLock_);
    // The predicate covers spurious wake-ups and a notify that came before the wait began; after
    // waitMs the call returns even without new bytes.
    arrived_.wait_for(guard, std::chrono::milliseconds(waitMs),
                      [this] { return rx_.length.load(std::memory_order_relaxed) != seen_; });
    seen_ = rx_.length.load(std::memory_order_relaxed);
    // An empty wait is not a failure here, because the time-out of the attempt is judged by the
    // caller's own clock.
    return 0;
}

}  // namespace mbus
