/*
 * Runs the exported register transactions on a handle. Locked takes the handle's lock, and
 * WithAttempts repeats Attempt until one gives a positive result or the attempts run out. Attempt
 * builds the request in the handle's transmit buffer, sends it, and feeds each growth of the
 * receive buffer to the assembler chosen for the framing until that assembler gives a result or
 * the time-out passes. Conclude ends every attempt that reached the receiving stage, recording how
 * much of the stream was judged and tracing the frame together with the bytes around it.
 */
#include "modbus/Transaction.h"

#include <chrono>
#include <system_error>

#include "modbus/FramingAssembler.h"
#include "modbus/RetryTimeout.h"

namespace mbus {
namespace {

uint32_t TickMs()
{
    using namespace std::chrono;
    // Truncated to 32 bits; Attempt takes an unsigned difference of two ticks, so the elapsed time
    // stays right across the wrap.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

MBUS_TRACE_FRAMING TraceFraming(Framing framing)
{
    switch (framing) {
    case Framing::Ascii:
        return MBUS_TRACE_FRAMING_ASCII;
    case Framing::Tcp:
        return MBUS_TRACE_FRAMING_TCP;
    case Framing::Rtu:
        break;
    }
    return MBUS_TRACE_FRAMING_RTU;
}

MBUS_TRACE_KIND TraceKind(int32_t result)
{
    switch (result) {
    case MBUS_E_EXCEPTION:
        return MBUS_TRACE_EXCEPTION;
    case MBUS_E_TIMEOUT:
        return MBUS_TRACE_TIMEOUT;
    case MBUS_E_CHECKSUM:
        return MBUS_TRACE_CHECKSUM;
    default:
        return result >= 0 ? MBUS_TRACE_REPLY : MBUS_TRACE_ERROR;
    }
}

// Ends an attempt with `result` after `length` bytes of the stream were
// judged: traces the frame and the bytes around it.
int32_t Conclude(int32_t result, const ReplyAssembler& assembler, ReceiveBuffer& stream, uint32_t length,
                 const TraceView& trace)
{
    // The next Send traces only the bytes past this point as discarded, so no byte is traced
    // twice.
    stream.judged = length;
    if (!trace.On())
        return result;
    const ReplyAssembler::Span frame = assembler.Frame(length);
    if (frame.begin > 0)
        trace.Emit(MBUS_TRACE_DISCARDED, 0, stream.bytes, frame.begin);
    // Example: with length 20 and a frame from 7 to 19, bytes 0 to 6 and byte 19 are traced as
    // discarded around the 12-byte frame.
    trace.Emit(TraceKind(result), result, stream.bytes + frame.begin, frame.end - frame.begin);
    if (frame.end < length)
        trace.Emit(MBUS_TRACE_DISCARDED, 0, stream.bytes + frame.end, length - frame.end);
    return result;
}

}  // namespace

template <typename Body>
int32_t Transaction::Locked(Body body)
{
    if (!handle_)
        return MBUS_E_FAILED;
    std::unique_lock<std::mutex> guard(handle_->lock, std::defer_lock);
    try {
        // A lock failure becomes MBUS_E_FAILED, so no exception leaves the library.
        guard.lock();
    } catch (const std::system_error&) {
        return MBUS_E_FAILED;
    }
    if (!handle_->transport)
        return MBUS_E_FAILED;
    return body();
}

int32_t Transaction::Read(uint32_t unit, uint32_t start, uint32_t count, uint16_t* values, uint32_t capacity)
{
    return Locked([&] {
        // start and count are cast to 16 bits, so for example a start of 65536 becomes 0.
        Request request{unit, kReadHolding, static_cast<uint16_t>(start), static_cast<uint16_t>(count)};
        return WithAttempts(request, ReplyTarget(values, capacity, handle_->lastException));
    });
}

int32_t Transaction::Write(uint32_t unit, uint32_t reg, uint16_t value)
{
    return Locked([&] {
        Request request{unit, kWriteSingle, static_cast<uint16_t>(reg), value};
        return WithAttempts(request, ReplyTarget(nullptr, 0, handle_->lastException));
    });
}

int32_t Transaction::MultiWrite(uint32_t unit, uint32_t start, uint32_t count, const uint16_t* values)
{
    // Checked before locking; without a handle, Locked reports MBUS_E_FAILED instead.
    if (handle_ && (count == 0 || !values))
        return MBUS_E_FAILED;
    return Locked([&] {
        int32_t result = MBUS_E_FAILED;
        for (uint32_t i = 0; i < count; ++i) {
            Request request{unit, kWriteSingle, static_cast<uint16_t>(start + i), values[i]};
            result = WithAttempts(request, ReplyTarget(nullptr, 0, handle_->lastException));
        }
        // Every register is attempted even after one fails, and only the last result decides:
        // writes giving 1, an error and then 1 for three registers return 3.
        return result > 0 ? static_cast<int32_t>(count) : result;
    });
}

int32_t Transaction::WithAttempts(Request& request, ReplyTarget target)
{
    uint32_t timeout = timeout_;
    int32_t result = 0;
    for (uint32_t left = attempts_; left > 0; --left) {
        result = Attempt(request, target, timeout);
        // Zero counts as failure here, like a negative code, and is retried.
        if (result > 0)
            break;
        timeout = RetryTimeout(timeout);
    }
    return result;
}

int32_t Transaction::Attempt(Request& request, ReplyTarget target, uint32_t timeout)
{
    ConnectionHandle& h = *handle_;
    Transport& io = *h.transport;
    Framing framing = Framing::Rtu;
    if (io.GetKind() == Transport::Kind::Tcp) {
        framing = Framing::Tcp;
        // Each attempt gets a new identifier, so a late reply to an earlier attempt carries a
        // different one and the TCP assembler skips it.
        request.transactionId = static_cast<uint16_t>(++h.transactionCounter);
    } else if (h.protocol.load(std::memory_order_relaxed) == MBUS_PROTOCOL_ASCII) {
        framing = Framing::Ascii;
    }
    h.transmitLength = BuildRequest(framing, request, h.transmit);

    FramingAssembler chosen(framing, request, target);
    ReplyAssembler& assembler = *chosen;

    const TraceView trace{h.trace, TraceFraming(framing)};
    const int32_t sent = io.Send(h.transmit, h.transmitLength, trace);
    trace.Emit(MBUS_TRACE_REQUEST, sent, h.transmit, h.transmitLength);
    if (sent < 0)
        return sent;
    const uint32_t started = TickMs();
    const uint32_t wait = io.PollInterval(request.IsRead());
    uint32_t judged = 0;
    for (;;) {
        if (const int32_t received = io.Receive(wait); received < 0)
            return Conclude(received, assembler, h.receive, judged, trace);
        const uint32_t length = h.receive.length.load(std::memory_order_acquire);
        // The assembler is fed only when the buffer has grown, and always with the whole stream
        // from its start.
        if (length != judged) {
            judged = length;
            if (auto result = assembler.Feed(h.receive.bytes, length))
                return Conclude(*result, assembler, h.receive, length, trace);
        }
        // Checked after each Receive, so an attempt can run up to about one poll interval past its
        // time-out.
        if (TickMs() - started > timeout)
            return Conclude(MBUS_E_TIMEOUT, assembler, h.receive, judged, trace);
    }
}

}  // namespace mbus
