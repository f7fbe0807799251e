#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/sim/Device.h"
#include "tools/sim/WakeEvent.h"

namespace tk3x0sim {

// Modbus TCP on one IPv4 address and port for one or more devices, told
// apart by unit id; a request for a unit nobody has goes unanswered. One
// thread accepts, one serves each connection. The address must be a
// loopback one (127.0.0.0/8) unless the process runs in a private network
// namespace (CPL_PRIVATE_NETNS=1).
class TcpServer
{
public:
    TcpServer();
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    // Before Start; false when a device with the same unit is already there.
    bool AddDevice(std::shared_ptr<Device> device);
    // Port 0 picks a free port (see Port). False, with a reason in *error,
    // when the address is not allowed or the socket cannot be bound.
    bool Start(const std::string& address, uint16_t port, std::string* error = nullptr);
    // Stops accepting, closes every connection and joins every thread.
    void Stop();

    uint16_t Port() const { return port_; }
    bool Running() const { return running_; }
    // Closes the open connections, as a device does when it reboots or a
    // cable is pulled; clients may connect again.
    void DropConnections();
    std::size_t ConnectionCount() const;

private:
    struct Connection;

    void AcceptLoop();
    void Serve(Connection& connection);
    void Reap(bool all);
    std::shared_ptr<Device> DeviceFor(uint8_t unit) const;

    std::vector<std::shared_ptr<Device>> devices_;
    std::vector<int> subscriptions_;
    WakeEvent stop_;
    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> running_{false};
    std::thread acceptor_;

    mutable std::mutex mutex_;  // guards connections_ and every connection's fd
    std::list<std::unique_ptr<Connection>> connections_;
};

}  // namespace tk3x0sim
