#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "modbus/ReceiveBuffer.h"
#include "modbus/Transport.h"

namespace mbus {

// A connected TCP socket and its receive thread, which appends everything
// that arrives to the handle's receive buffer until the peer closes the
// connection, an error occurs or the connection is destroyed.
class TcpConnection final : public Transport
{
public:
    // Nothing when the address is not a dotted IPv4 text or no connection is
    // made within timeoutMs.
    static std::unique_ptr<TcpConnection> Open(const wchar_t* address, uint16_t port, int32_t timeoutMs,
                                               ReceiveBuffer& rx);
    // Shuts the socket down, waits for the receive thread, then closes.
    ~TcpConnection() override;
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    Kind GetKind() const override { return Kind::Tcp; }
    int32_t Send(const uint8_t* request, uint32_t length, const TraceView& trace) override;
    int32_t Receive(uint32_t waitMs) override;
    uint32_t PollInterval(bool read) const override { return read ? 10 : 20; }

private:
    TcpConnection(int fd, ReceiveBuffer& rx);
    void ReceiveLoop();

    int fd_;
    ReceiveBuffer& rx_;
    // Guards appending against emptying, and wakes the waiting transaction.
    std::mutex arrivalLock_;
    std::condition_variable arrived_;
    uint32_t seen_ = 0;
    std::thread receiver_;
};

}  // namespace mbus
