/*
 * Supplies the monotonic microsecond clock of trace events, and the switching and locked delivery
 * of a handle's trace callback.
 */
#include "modbus/Trace.h"

#include <time.h>

namespace mbus {

uint64_t MonotonicMicros()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

void Trace::Set(MBUS_TRACE_CALLBACK callback, void* context)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    callback_ = callback;
    // Without a callback the context is dropped too, so no stale pointer is kept.
    context_ = callback ? context : nullptr;
    on_.store(callback != nullptr, std::memory_order_relaxed);
}

void Trace::Deliver(MBUS_TRACE_KIND kind, MBUS_TRACE_FRAMING framing, int32_t result, const uint8_t* bytes,
                    uint32_t length)
{
    // Stamped before the lock, so a Set that holds it does not shift the time.
    const uint64_t now = MonotonicMicros();
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // On() was read without the lock, so a Set that cleared the callback in the meantime is caught
    // here.
    if (!callback_)
        return;
    const MBUS_TRACE_EVENT event{kind, framing, result, length, length ? bytes : nullptr, now};
    callback_(context_, &event);
}

}  // namespace mbus
