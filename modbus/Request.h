#pragma once

#include "modbus/mbus.h"

#include <cstdint>

namespace mbus {

// Size of each of a handle's transmit and receive buffers.
inline constexpr uint32_t kBufferSize = 1024;

inline constexpr uint8_t kReadHolding = MBUS_FUNCTION_READ_HOLDING;
inline constexpr uint8_t kWriteSingle = MBUS_FUNCTION_WRITE_SINGLE;
inline constexpr uint8_t kExceptionBit = MBUS_FUNCTION_EXCEPTION_BIT;

enum class Framing { Rtu, Ascii, Tcp };

// One function-03 or function-06 request. `value` is the register count of a
// read and the value of a write.
struct Request
{
    uint32_t unit = 0;
    uint8_t function = kReadHolding;
    uint16_t address = 0;
    uint16_t value = 0;
    uint16_t transactionId = 0;  // TCP only

    bool IsRead() const { return function == kReadHolding; }
};

// Longest request of any framing (ASCII: 17 characters).
inline constexpr uint32_t kMaxRequestLength = 17;

// Writes the request in the given framing to out (at least kMaxRequestLength
// bytes) and gives its length.
uint32_t BuildRequest(Framing framing, const Request& request, uint8_t* out);

}  // namespace mbus
