#pragma once

#include <cstdint>

#include "modbus/Trace.h"

namespace mbus {

// The byte pipe under the transactions: a serial port or a TCP connection.
// Both fill the handle's receive buffer; the transaction judges its contents.
class Transport
{
public:
    enum class Kind { Serial, Tcp };

    virtual ~Transport() = default;
    virtual Kind GetKind() const = 0;

    // Drops whatever is left of earlier replies (traced as discarded bytes
    // while tracing is on), empties the receive buffer and sends the whole
    // request: 0, or a negative result code.
    virtual int32_t Send(const uint8_t* request, uint32_t length, const TraceView& trace) = 0;

    // Waits at most about waitMs for more bytes and appends what has come to
    // the receive buffer: 0, or a negative result code that ends the attempt.
    virtual int32_t Receive(uint32_t waitMs) = 0;

    // How long one Receive may wait while nothing arrives, for reads and writes.
    virtual uint32_t PollInterval(bool read) const = 0;
};

}  // namespace mbus
