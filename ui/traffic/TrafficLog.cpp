/*
 * Turns each traced frame into a numbered, decoded row and keeps the rows in a bounded deque,
 * dropping the oldest beyond the capacity and counting the drops. A request is held in
 * requestOpen_, request_ and requestTimeUs_ until the next frame that ends an attempt; that end
 * gets its round-trip time and inherits the request's unit, function and registers where it lacks
 * them. Kind and Direction derive a row's colour class and decoding direction from its trace
 * event.
 */
#include "ui/traffic/TrafficLog.h"

TrafficKind TrafficRow::Kind() const
{
    switch (event) {
    case MBUS_TRACE_REQUEST:
        // A request is an error when it could not be sent (negative result) or decodes as
        // malformed.
        return result < 0 || frame.malformed ? TrafficKind::Error : TrafficKind::Request;
    case MBUS_TRACE_REPLY:
        return frame.malformed ? TrafficKind::Error : TrafficKind::Reply;
    case MBUS_TRACE_EXCEPTION:
        return TrafficKind::Exception;
    case MBUS_TRACE_TIMEOUT:
        return TrafficKind::Timeout;
    default:
        return TrafficKind::Error;
    }
}

FrameDirection TrafficRow::Direction() const
{
    return event == MBUS_TRACE_REQUEST ? FrameDirection::Sent : FrameDirection::Received;
}

bool TrafficFilter::Matches(const TrafficRow& row) const
{
    // Only the two normal kinds are hidden, so exceptions, time-outs and every other event pass.
    if (errorsOnly && (row.Kind() == TrafficKind::Request || row.Kind() == TrafficKind::Reply))
        return false;
    if (unit >= 0 && row.frame.unit != unit)
        return false;
    return function < 0 || row.frame.function == function;
}

void TrafficLog::Append(const TraceSink::Frame& frame)
{
    TrafficRow row;
    row.sequence = nextSequence_++;
    row.timeUs = frame.timeUs;
    row.event = frame.kind;
    row.framing = frame.framing;
    row.result = frame.result;
    row.bytes = frame.bytes;

    // Discarded frames neither start nor end an attempt, so a request stays open across them.
    const bool ends = frame.kind != MBUS_TRACE_REQUEST && frame.kind != MBUS_TRACE_DISCARDED;
    const DecodedFrame* request = ends && requestOpen_ ? &request_ : nullptr;
    row.frame = DecodeFrame(row.bytes, row.Direction(), row.framing, request);
    if (frame.kind == MBUS_TRACE_REQUEST) {
        // A request that could not be sent has no end to wait for.
        requestOpen_ = frame.result >= 0;
        request_ = row.frame;
        requestTimeUs_ = frame.timeUs;
    } else if (request) {
        // For example, a request traced at 1000 µs and its reply at 4500 µs give 3500.
        row.roundTripUs = static_cast<int64_t>(frame.timeUs - requestTimeUs_);
        // What a time-out or a broken reply does not say is its request's.
        DecodedFrame& f = row.frame;
        if (f.unit < 0)
            f.unit = request_.unit;
        if (f.function < 0)
            f.function = request_.function;
        // Registers are copied only when the function agrees with the request's, so a reply naming
        // another function keeps none.
        if (f.firstRegister < 0 && f.function == request_.function) {
            f.firstRegister = request_.firstRegister;
            f.registerCount = request_.registerCount;
        }
        requestOpen_ = false;
    }

    rows_.push_back(std::move(row));
    // The constructor keeps capacity_ at least 1, so the newest row always stays.
    while (rows_.size() > capacity_) {
        rows_.pop_front();
        ++dropped_;
    }
}

void TrafficLog::Clear()
{
    rows_.clear();
    // nextSequence_ is kept, so sequences keep rising after a clear and FirstSequence stays right.
    dropped_ = 0;
    requestOpen_ = false;
}
