#pragma once

#include <atomic>
#include <cstdint>

#include "modbus/Request.h"

namespace mbus {

// Reply bytes of the running transaction. For TCP the receive thread appends
// while the transaction reads: bytes below a length that was loaded are
// complete and stay untouched until the transaction itself empties the buffer.
struct ReceiveBuffer
{
    uint8_t bytes[kBufferSize];
    std::atomic<uint32_t> length{0};
    // Bytes the last attempt judged; what arrives beyond them before the next
    // request was never looked at. Used by the transaction thread only.
    uint32_t judged = 0;
};

}  // namespace mbus
