/*
 * Serves Modbus TCP for a set of devices: Start binds a listening socket and starts an acceptor
 * thread, which gives each accepted socket its own Connection and thread running Serve. Serve
 * reads the stream, frames requests with TcpFraming, routes each request to the device of its unit
 * id and writes the reply. Connections live in connections_ under mutex_, and the shared stop_
 * event wakes every poll once Stop raises it. Devices are added before Start, and a stopped server
 * cannot be started again.
 */
#include "tools/sim/TcpServer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tools/sim/ReplyWriter.h"
#include "tools/sim/TcpFraming.h"

namespace tk3x0sim {

struct TcpServer::Connection
{
    int fd = -1;
    std::thread thread;
    std::atomic<bool> finished{false};
};

namespace {

bool AddressAllowed(const in_addr& address)
{
    if ((ntohl(address.s_addr) >> 24) == 127)
        return true;
    const char* netns = std::getenv("CPL_PRIVATE_NETNS");
    return netns && std::strcmp(netns, "1") == 0;
}

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

}  // namespace

TcpServer::TcpServer() = default;

TcpServer::~TcpServer()
{
    Stop();
}

bool TcpServer::AddDevice(std::shared_ptr<Device> device)
{
    // After Start the serving threads read devices_ through DeviceFor without a lock, so the list
    // must not change once running.
    if (!device || running_ || DeviceFor(device->Unit()))
        return false;
    devices_.push_back(std::move(device));
    return true;
}

std::shared_ptr<Device> TcpServer::DeviceFor(uint8_t unit) const
{
    for (const auto& device : devices_)
        if (device->Unit() == unit)
            return device;
    return nullptr;
}

bool TcpServer::Start(const std::string& address, uint16_t port, std::string* error)
{
    if (running_) {
        SetError(error, "already running");
        return false;
    }
    // A raised stop_ is never cleared, so threads started after a Stop would end at once.
    if (!stop_.Valid() || stop_.Raised()) {
        SetError(error, "a stopped server cannot start again");
        return false;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) {
        SetError(error, "not an IPv4 address: " + address);
        return false;
    }
    if (!AddressAllowed(local.sin_addr)) {
        SetError(error, "only loopback addresses (127.0.0.0/8) may be used: " + address);
        return false;
    }
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        SetError(error, std::strerror(errno));
        return false;
    }
    const int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    socklen_t length = sizeof local;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || ::listen(listenFd_, 64) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        SetError(error, address + ":" + std::to_string(port) + ": " + std::strerror(errno));
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    port_ = ntohs(local.sin_port);
    for (const auto& device : devices_)
        subscriptions_.push_back(device->Subscribe([this] { DropConnections(); }));
    running_ = true;
    acceptor_ = std::thread([this] { AcceptLoop(); });
    return true;
}

void TcpServer::Stop()
{
    for (std::size_t i = 0; i < subscriptions_.size(); ++i)
        devices_[i]->Unsubscribe(subscriptions_[i]);
    subscriptions_.clear();
    // Without an event Start always refused, so no threads exist to stop.
    if (!stop_.Valid())
        return;
    stop_.Raise();
    if (acceptor_.joinable())
        acceptor_.join();
    // Shutting the sockets down also ends a send that a stalled client blocks.
    DropConnections();
    Reap(true);
    if (listenFd_ >= 0)
        ::close(listenFd_);
    listenFd_ = -1;
    running_ = false;
}

void TcpServer::DropConnections()
{
    // Only shutdown, never close: the descriptor stays with its serving thread, whose recv then
    // returns 0; a descriptor that Serve has already closed shows as -1 under mutex_ and is left
    // alone.
    std::lock_guard lock(mutex_);
    for (auto& connection : connections_)
        if (connection->fd >= 0)
            ::shutdown(connection->fd, SHUT_RDWR);
}

std::size_t TcpServer::ConnectionCount() const
{
    std::lock_guard lock(mutex_);
    std::size_t open = 0;
    for (const auto& connection : connections_)
        open += connection->fd >= 0 ? 1 : 0;
    return open;
}

void TcpServer::Reap(bool all)
{
    std::list<std::unique_ptr<Connection>> done;
    {
        std::lock_guard lock(mutex_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            if (all || (*it)->finished) {
                done.push_back(std::move(*it));
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joined outside the lock because each serving thread takes mutex_ to close its socket before
    // it finishes, and joining under the lock could wait forever.
    for (auto& connection : done)
        connection->thread.join();
}

void TcpServer::AcceptLoop()
{
    for (;;) {
        pollfd p[2] = {{listenFd_, POLLIN, 0}, {stop_.Fd(), POLLIN, 0}};
        if (::poll(p, 2, -1) < 0 && errno != EINTR)
            break;
        if (p[1].revents & POLLIN)
            break;
        // Each wake-up joins serving threads that have finished, so ended connections do not pile
        // up.
        Reap(false);
        if (!(p[0].revents & POLLIN))
            continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        // EINTR and ECONNABORTED are retried at once; any other failure waits 10 ms, and a stop
        // raised during that wait ends the loop.
        if (fd < 0) {
            // Out of descriptors, say: wait a little rather than spin.
            if (errno != EINTR && errno != ECONNABORTED && stop_.SleepFor(std::chrono::milliseconds(10)))
                break;
            continue;
        }
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        Connection& ref = *connection;
        // The lock is held until ref.thread is assigned: Serve takes mutex_ before it marks itself
        // finished, so Reap never finds a finished connection whose thread object is still empty.
        std::lock_guard lock(mutex_);
        connections_.push_back(std::move(connection));
        ref.thread = std::thread([this, &ref] { Serve(ref); });
    }
}

void TcpServer::Serve(Connection& connection)
{
    const int fd = connection.fd;  // only this thread closes it
    TcpFraming framing;
    const ReplyWriter writer(fd, true, stop_);
    bool open = true;
    while (open) {
        pollfd p[2] = {{fd, POLLIN, 0}, {stop_.Fd(), POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (p[1].revents & POLLIN)
            break;
        uint8_t block[512];
        const ssize_t n = ::recv(fd, block, sizeof block, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        framing.Feed({block, static_cast<std::size_t>(n)});
        while (open) {
            const auto request = framing.Take();
            if (!request)
                break;
            const auto device = DeviceFor(request->unit);
            if (!device)
                continue;
            const auto reply = device->Process(request->unit, request->pdu, Transport::Tcp);
            if (!reply)
                continue;
            open = writer.Send(TcpFraming::Encode(request->transaction, request->unit, reply->pdu), reply->faults);
            if (reply->dropConnections)
                device->DropConnections();
        }
        // A broken framing cannot find the next frame again, so the connection is closed.
        if (framing.Broken())
            break;
    }
    {
        std::lock_guard lock(mutex_);
        ::close(fd);
        connection.fd = -1;
    }
    connection.finished = true;
}

}  // namespace tk3x0sim
