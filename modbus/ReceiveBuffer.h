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
};

}  // namespace mbus
