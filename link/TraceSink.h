#pragma once

#include "modbus/mbus.h"

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <mutex>

// Collects the frame trace of the link's connection for the traffic monitor.
// The connection the worker opens is traced only while someone listens, so a
// link without a monitor pays nothing. The library's callback only appends
// to a bounded buffer under a short lock; the listener takes what has
// gathered a few times a second.
class TraceSink
{
public:
    struct Frame
    {
        MBUS_TRACE_KIND kind;
        MBUS_TRACE_FRAMING framing;
        int32_t result;
        uint64_t timeUs;  // CLOCK_MONOTONIC
        QByteArray bytes;
    };

    // Frames kept for a listener that has not taken them yet; older ones drop.
    static constexpr size_t kPendingLimit = 100000;

    explicit TraceSink(size_t pendingLimit = kPendingLimit) : pendingLimit_(pendingLimit) {}
    TraceSink(const TraceSink&) = delete;
    TraceSink& operator=(const TraceSink&) = delete;
    ~TraceSink();

    void SetListening(bool listening);
    bool Listening() const;

    // The link's side: a connection it has opened, and one it is about to
    // close (after the last transaction on it).
    void Attach(ConnectionHandle* handle);
    void Detach(ConnectionHandle* handle);

    // The frames gathered since the last call, oldest first; `dropped` grows
    // by the frames that did not fit in the meantime.
    std::deque<Frame> Take(uint64_t& dropped);

private:
    static void Collect(void* context, const MBUS_TRACE_EVENT* event);
    void TraceHandle(bool on);

    // Held while the handle's trace is switched, never by the callback.
    mutable std::mutex handleLock_;
    ConnectionHandle* handle_ = nullptr;
    bool listening_ = false;

    const size_t pendingLimit_;
    std::mutex bufferLock_;
    std::deque<Frame> pending_;
    uint64_t dropped_ = 0;
};
