#pragma once

#include <atomic>
#include <cstdint>

#include "modbus/mbus.h"

namespace mbus {

// Where a judged reply goes: the caller's register array and the handle's
// last exception code.
class ReplyTarget
{
public:
    ReplyTarget(uint16_t* values, uint32_t capacity, std::atomic<uint32_t>& lastException)
        : values_(values), capacity_(values ? capacity : 0), lastException_(lastException)
    {}

    // Stores the exception code and gives MBUS_E_EXCEPTION.
    int32_t Exception(uint8_t code);

    // Stores (byteCount + 1) / 2 registers, each decoded by decode(k), or gives
    // MBUS_E_CAPACITY when they do not fit.
    template <typename Decode>
    int32_t Registers(uint32_t byteCount, Decode decode)
    {
        if (byteCount > 2ull * capacity_)
            return MBUS_E_CAPACITY;
        const uint32_t count = (byteCount + 1) / 2;
        for (uint32_t k = 0; k < count; ++k)
            values_[k] = decode(k);
        return static_cast<int32_t>(count);
    }

private:
    uint16_t* values_;
    uint32_t capacity_;
    std::atomic<uint32_t>& lastException_;
};

}  // namespace mbus
