/*
 * Runs a scripted Modbus TCP peer for tests. The constructor binds a loopback listener and a wake
 * pipe, then starts Run on its own thread, which polls the pipe, the listener and every accepted
 * connection. Serve collects bytes per connection until RequestLength reports a whole request,
 * records it, and sends what a copy of the script returns, with optional delays, byte-at-a-time
 * sending or a hang-up. lock_ guards the script, the recorded requests, the counters and stop_,
 * and changed_ wakes anyone waiting on them. The destructor sets stop_, writes to the pipe to
 * break poll, and joins the thread before closing descriptors.
 */
#include "TcpResponder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "LoopbackSocket.h"

namespace mbus_test {

TcpResponder::TcpResponder(Script script) : script_(std::move(script))
{
    sockaddr_in address{};
    listenFd_ = BindLoopback(address);
    // A full queue drops connection requests, and the client tries again only
    // after a second: a busy machine must never let the accepting thread fall
    // that far behind a test that opens hundreds of connections.
    if (listenFd_ < 0 || ::listen(listenFd_, SOMAXCONN) != 0 || ::pipe2(wakeFds_, O_CLOEXEC) != 0) {
        throw std::runtime_error("no loopback listener");
    }
    // Taken from the address BindLoopback filled in and stored in host order, so tests can pass
    // Port() straight to an open call.
    port_ = ntohs(address.sin_port);
    thread_ = std::thread(&TcpResponder::Run, this);
}

TcpResponder::~TcpResponder()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    // The notify cuts short a Pause in a delayed reply, and the pipe byte wakes Run from a poll
    // with no time limit.
    changed_.notify_all();
    (void)!::write(wakeFds_[1], "x", 1);
    // Run polls these descriptors until it sees stop_, so they may be closed only after the join.
    thread_.join();
    ::close(listenFd_);
    ::close(wakeFds_[0]);
    ::close(wakeFds_[1]);
}

void TcpResponder::SetScript(Script script)
{
    std::lock_guard<std::mutex> guard(lock_);
    script_ = std::move(script);
}

std::vector<SeenRequest> TcpResponder::Requests() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
}

size_t TcpResponder::OpenConnections() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return open_;
}

bool TcpResponder::WaitForAccepted(size_t count, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, limit, [&] { return accepted_ >= count; });
}

bool TcpResponder::Pause(int ms)
{
    std::unique_lock<std::mutex> guard(lock_);
    // False as soon as stop_ is set, which makes Serve drop the rest of its replies; true once the
    // full delay has passed.
    return !changed_.wait_for(guard, std::chrono::milliseconds(ms), [this] { return stop_; });
}

bool TcpResponder::Serve(Connection& c)
{
    char block[512];
    const ssize_t got = ::recv(c.fd, block, sizeof block, 0);
    if (got <= 0)
        return false;
    c.pending.append(block, static_cast<size_t>(got));
    // Several requests may arrive in one recv, so the loop takes them one by one; a length of zero
    // means the pending bytes wait for the next recv.
    while (const size_t length = RequestLength(Wire::Tcp, c.pending)) {
        const SeenRequest request = ParseRequest(Wire::Tcp, c.pending.substr(0, length));
        c.pending.erase(0, length);
        Script script;
        {
            std::lock_guard<std::mutex> guard(lock_);
            requests_.push_back(request);
            // The script is copied under the lock so a SetScript from the test thread can replace
            // it while this copy runs unlocked.
            script = script_;
        }
        for (const ScriptedReply& reply : script(request)) {
            if (reply.delayMs > 0 && !Pause(reply.delayMs))
                return false;
            if (reply.byteByByte) {
                for (char ch : reply.bytes) {
                    ::send(c.fd, &ch, 1, MSG_NOSIGNAL);
                    if (!Pause(2))
                        return false;
                }
            } else {
                ::send(c.fd, reply.bytes.data(), reply.bytes.size(), MSG_NOSIGNAL);
            }
            // Returning false makes Run close the socket, so any later replies and pending bytes
            // are dropped.
            if (reply.closeConnection)
                return false;
        }
    }
    return true;
}

void TcpResponder::Run()
{
    std::vector<Connection> connections;
    for (;;) {
        std::vector<pollfd> watched{{wakeFds_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}};
        for (const Connection& c : connections)
            watched.push_back({c.fd, POLLIN, 0});
        // A failed poll, such as one interrupted by a signal, is simply retried.
        if (::poll(watched.data(), watched.size(), -1) < 0)
            continue;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (stop_)
                break;
        }
        // Slot 0 is the wake pipe and slot 1 the listener; connections start at slot 2.
        if (watched[1].revents & POLLIN) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                connections.push_back({fd, {}});
                std::lock_guard<std::mutex> guard(lock_);
                ++accepted_;
                ++open_;
            }
            // Wakes WaitForAccepted, which counts accepted connections in all, not just open ones.
            changed_.notify_all();
        }
        for (size_t i = 2; i < watched.size(); ++i) {
            if (!(watched[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            // Looked up by descriptor, because an erase earlier in this pass shifts the vector but
            // not the watched slots.
            auto it = std::find_if(connections.begin(), connections.end(),
                                   [fd = watched[i].fd](const Connection& c) { return c.fd == fd; });
            if (!Serve(*it)) {
                ::close(it->fd);
                connections.erase(it);
                std::lock_guard<std::mutex> guard(lock_);
                --open_;
            }
        }
    }
    for (const Connection& c : connections)
        ::close(c.fd);
}

}  // namespace mbus_test
