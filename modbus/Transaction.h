#pragma once

#include <cstdint>

#include "modbus/ConnectionHandle.h"
#include "modbus/ReplyTarget.h"
#include "modbus/Request.h"

namespace mbus {

// One exported transaction on one handle: the handle's lock held from before
// the first request until after the last attempt, failed attempts retried
// with a doubled time-out, the framing chosen by the handle.
class Transaction
{
public:
    Transaction(ConnectionHandle* handle, uint32_t timeout, uint32_t attempts)
        : handle_(handle), timeout_(timeout), attempts_(attempts == 0 ? 1 : attempts)
    {}

    int32_t Read(uint32_t unit, uint32_t start, uint32_t count, uint16_t* values, uint32_t capacity);
    int32_t Write(uint32_t unit, uint32_t reg, uint16_t value);
    int32_t MultiWrite(uint32_t unit, uint32_t start, uint32_t count, const uint16_t* values);

private:
    // Runs body(handle) under the lock, after the checks every transaction shares.
    template <typename Body>
    int32_t Locked(Body body);
    int32_t WithAttempts(Request& request, ReplyTarget target);
    int32_t Attempt(Request& request, ReplyTarget target, uint32_t timeout);

    ConnectionHandle* handle_;
    uint32_t timeout_;
    uint32_t attempts_;
};

}  // namespace mbus
