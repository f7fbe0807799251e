#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "modbus/mbus.h"

namespace mbus {

// CLOCK_MONOTONIC in microseconds, the time base of trace events.
uint64_t MonotonicMicros();

// A handle's trace callback. Off, an event costs one flag check. On, each
// event is delivered under a lock that Set also takes, so that once Set has
// returned the previous callback is no longer running. The lock is recursive
// because a callback may change the handle's trace itself.
class Trace
{
public:
    void Set(MBUS_TRACE_CALLBACK callback, void* context);

    bool On() const { return on_.load(std::memory_order_relaxed); }

    void Emit(MBUS_TRACE_KIND kind, MBUS_TRACE_FRAMING framing, int32_t result, const uint8_t* bytes, uint32_t length)
    {
        if (On())
            Deliver(kind, framing, result, bytes, length);
    }

private:
    void Deliver(MBUS_TRACE_KIND kind, MBUS_TRACE_FRAMING framing, int32_t result, const uint8_t* bytes,
                 uint32_t length);

    std::atomic<bool> on_{false};
    std::recursive_mutex lock_;
    MBUS_TRACE_CALLBACK callback_ = nullptr;
    void* context_ = nullptr;
};

// What one attempt's frames are traced as: the handle's trace and the
// framing in use. Transports report the bytes they drop through it.
struct TraceView
{
    Trace& trace;
    MBUS_TRACE_FRAMING framing;

    bool On() const { return trace.On(); }
    void Emit(MBUS_TRACE_KIND kind, int32_t result, const uint8_t* bytes, uint32_t length) const
    {
        trace.Emit(kind, framing, result, bytes, length);
    }
};

}  // namespace mbus
