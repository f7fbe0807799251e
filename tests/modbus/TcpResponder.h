#pragma once

// A Modbus TCP peer on 127.0.0.1 (a free port) answering by script; it takes
// any number of connections.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ScriptedFrames.h"

namespace mbus_test {

class TcpResponder
{
public:
    using Script = std::function<std::vector<ScriptedReply>(const SeenRequest&)>;

    explicit TcpResponder(Script script);
    ~TcpResponder();
    TcpResponder(const TcpResponder&) = delete;
    TcpResponder& operator=(const TcpResponder&) = delete;

    uint16_t Port() const { return port_; }
    void SetScript(Script script);
    std::vector<SeenRequest> Requests() const;
    size_t OpenConnections() const;
    // Waits until `count` connections have been accepted in all.
    bool WaitForAccepted(size_t count, std::chrono::milliseconds limit);

private:
    struct Connection
    {
        int fd;
        std::string pending;
    };
    void Run();
    // False when the connection is to be closed.
    bool Serve(Connection& connection);
    bool Pause(int ms);

    int listenFd_ = -1;
    uint16_t port_ = 0;
    int wakeFds_[2] = {-1, -1};
    mutable std::mutex lock_;
    std::condition_variable changed_;
    Script script_;
    std::vector<SeenRequest> requests_;
    size_t accepted_ = 0;
    size_t open_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace mbus_test
