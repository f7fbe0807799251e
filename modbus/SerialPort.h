#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "modbus/ReceiveBuffer.h"
#include "modbus/Transport.h"

namespace mbus {

// A serial device opened exclusively, in non-blocking raw mode.
//
// Port names: "COMn" (n 1-255, letters in any case, optionally behind
// "\\.\") resolve through the folder named by the environment variable
// MBUS_COM_DIR (its entry "COMn") when that is set, otherwise through a
// fixed table: COM1-32 /dev/ttyS0-31, COM33-64 /dev/ttyUSB0-31, COM65-96
// /dev/ttyACM0-31. Absolute device paths are taken as they are.
class SerialPort final : public Transport
{
public:
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Device path of a port name; empty when the name is not one.
    static std::string ResolveName(const wchar_t* name);
    // Nothing when the device cannot be opened or another program holds it.
    static std::unique_ptr<SerialPort> Open(const std::string& path, ReceiveBuffer& rx);
    // Whether port COMn has a device behind it, also when another program holds it.
    static bool IsPresent(uint32_t number);

    // Line settings from the interface's enumeration values: 0 or a negative code.
    int32_t Setup(int32_t speed, int32_t bits, int32_t parity, int32_t stop);

    Kind GetKind() const override { return Kind::Serial; }
    int32_t Send(const uint8_t* request, uint32_t length, const TraceView& trace) override;
    int32_t Receive(uint32_t waitMs) override;
    uint32_t PollInterval(bool) const override { return 1; }

private:
    SerialPort(int fd, ReceiveBuffer& rx);
    // Whether framing, overrun or break errors were counted since the last
    // call; drivers without counters (pseudo-terminals) report none.
    bool LineErrorsSinceLastCheck();
    // The count of received bytes waiting, after the line error check.
    int32_t BytesWaiting(int& waiting);
    // Reads what waits in the port (late replies, noise) and traces it as discarded.
    void TraceLeftovers(const TraceView& trace);

    int fd_;
    ReceiveBuffer& rx_;
    uint64_t errorCount_ = 0;
    bool hasErrorCounters_ = true;
};

}  // namespace mbus
