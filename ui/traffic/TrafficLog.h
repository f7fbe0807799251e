#pragma once

#include "link/TraceSink.h"
#include "ui/traffic/FrameDecoder.h"

#include <QByteArray>

#include <cstdint>
#include <deque>

// How a row of the monitor is coloured and filtered.
enum class TrafficKind { Request, Reply, Exception, Timeout, Error };

// One traced frame as the monitor keeps it: decoded once when it arrives.
struct TrafficRow
{
    uint64_t sequence = 0;  // counts every row ever appended, from 0
    uint64_t timeUs = 0;    // CLOCK_MONOTONIC
    MBUS_TRACE_KIND event = MBUS_TRACE_REQUEST;
    MBUS_TRACE_FRAMING framing = MBUS_TRACE_FRAMING_RTU;
    int32_t result = 0;
    QByteArray bytes;
    DecodedFrame frame;
    int64_t roundTripUs = -1;  // the end of an attempt: time since its request

    TrafficKind Kind() const;
    FrameDirection Direction() const;
};

// Which rows the monitor shows.
struct TrafficFilter
{
    bool errorsOnly = false;  // exceptions, time-outs and errors
    int unit = -1;            // -1: every unit
    int function = -1;        // -1: every function

    bool Matches(const TrafficRow& row) const;
    bool operator==(const TrafficFilter&) const = default;
};

// The monitor's rows: a ring that drops its oldest rows beyond its capacity
// and counts them. The end of an attempt is paired with its request, which
// gives it its round-trip time and, when the reply does not say, its unit,
// function and registers.
class TrafficLog
{
public:
    static constexpr size_t kCapacity = 100000;

    explicit TrafficLog(size_t capacity = kCapacity) : capacity_(capacity ? capacity : 1) {}

    void Append(const TraceSink::Frame& frame);
    void Clear();

    size_t Size() const { return rows_.size(); }
    const TrafficRow& At(size_t index) const { return rows_[index]; }
    // Sequence of the oldest row held; rows before it were dropped or cleared.
    uint64_t FirstSequence() const { return nextSequence_ - rows_.size(); }
    uint64_t NextSequence() const { return nextSequence_; }
    const TrafficRow& BySequence(uint64_t sequence) const { return rows_[sequence - FirstSequence()]; }
    // Rows dropped for room since the last Clear.
    uint64_t Dropped() const { return dropped_; }

private:
    size_t capacity_;
    std::deque<TrafficRow> rows_;
    uint64_t nextSequence_ = 0;
    uint64_t dropped_ = 0;
    // The request of the attempt under way, until its end arrives.
    bool requestOpen_ = false;
    DecodedFrame request_;
    uint64_t requestTimeUs_ = 0;
};
