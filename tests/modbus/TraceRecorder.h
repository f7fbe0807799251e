/*
 * Gathers trace events from a connection handle into a mutex-guarded list, so tests can compare
 * them with expected sequences. Attach registers the static Callback with the recorder itself as
 * context. Each call copies the event's bytes into a string and appends an Entry with the event's
 * framing and time stamp. Entries copies the list under the lock, Events reduces that copy to
 * kind, result and bytes, and Clear empties the list.
 */
#pragma once

// Collects the frame trace of a handle for the tests to compare.

#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "modbus/mbus.h"

namespace mbus_test {

struct TracedEvent
{
    MBUS_TRACE_KIND kind;
    int32_t result;
    std::string bytes;

    bool operator==(const TracedEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TracedEvent& event)
{
    static const char* const kNames[] = {"REQUEST", "REPLY", "EXCEPTION", "TIMEOUT", "CHECKSUM", "ERROR", "DISCARDED"};
    // Kinds outside 0 to 6 print as ?, and each byte prints as two upper-case hex digits, so byte
    // 0x83 shows as 83 in gtest's mismatch messages.
    out << (event.kind >= 0 && event.kind < 7 ? kNames[event.kind] : "?") << '(' << event.result << ", ";
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : event.bytes)
        out << kHex[c >> 4] << kHex[c & 15];
    return out << ')';
}

class TraceRecorder
{
public:
    struct Entry
    {
        TracedEvent event;
        MBUS_TRACE_FRAMING framing;
        uint64_t timeUs;
    };

    static void Callback(void* context, const MBUS_TRACE_EVENT* event)
    {
        auto* self = static_cast<TraceRecorder*>(context);
        const std::string bytes(reinterpret_cast<const char*>(event->bytes), event->length);
        std::lock_guard lock(self->mutex_);
        self->entries_.push_back({{event->kind, event->result, bytes}, event->framing, event->timeUs});
    }

    void Attach(ConnectionHandle* handle) { Mbus_SetTrace(handle, &TraceRecorder::Callback, this); }

    std::vector<Entry> Entries() const
    {
        std::lock_guard lock(mutex_);
        return entries_;
    }

    std::vector<TracedEvent> Events() const
    {
        std::vector<TracedEvent> events;
        for (const Entry& entry : Entries())
            events.push_back(entry.event);
        return events;
    }

    void Clear()
    {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace mbus_test
