/*
 * Parses Modbus ASCII replies from a receive buffer that grows between calls. Feed scans only the
 * characters it has not seen yet and remembers where the text after the last ':' lies. At CR LF it
 * judges that text against the request and writes the result to the target. Frame reports which
 * bytes belong to the current frame.
 */
#include "modbus/AsciiAssembler.h"

#include "modbus/Checksum.h"
#include "modbus/mbus.h"

namespace mbus {

std::optional<int32_t> AsciiAssembler::Feed(const uint8_t* stream, uint32_t length)
{
    // consumed_ persists across calls, so each call resumes where the last one stopped; a returned
    // result leaves it at the LF.
    for (; consumed_ < length; ++consumed_) {
        const uint8_t c = stream[consumed_];
        if (c == ':') {
            state_ = State::InFrame;
            textStart_ = consumed_ + 1;
            textLength_ = 0;
            framing_ = true;
        } else if (c == '\r' && state_ == State::InFrame) {
            state_ = State::CrSeen;
        } else if (c == '\n' && state_ == State::CrSeen) {
            state_ = State::Complete;
            if (auto result = Judge(stream + textStart_, textLength_))
                return result;
            // Too short to be a reply (noise): reception goes on with what follows.
            framing_ = false;
        } else if (state_ == State::InFrame && c != '\r' && c != '\n') {
            ++textLength_;
        } else {
            state_ = State::Idle;
            textLength_ = 0;
            framing_ = false;
        }
    }
    return std::nullopt;
}

ReplyAssembler::Span AsciiAssembler::Frame(uint32_t length) const
{
    // With no frame started, the empty span at the end of the buffer is reported.
    if (!framing_)
        return {length, length};
    // A judged frame ends with the LF that Feed stopped at.
    const uint32_t end = state_ == State::Complete && consumed_ < length ? consumed_ + 1 : length;
    return {textStart_ - 1, end};
}

std::optional<int32_t> AsciiAssembler::Judge(const uint8_t* t, uint32_t length)
{
    // Text shorter than five characters is treated as noise, not as a faulty reply.
    if (length < 5)
        return std::nullopt;
    if (Hex2(t) != request_.unit)
        return MBUS_E_BAD_REPLY;

    const uint8_t function = Hex2(t + 2);
    // A different function code with the exception bit set marks an exception reply.
    const bool exception = function != request_.function && (function & kExceptionBit) != 0;
    uint32_t expected = 0;
    if (exception) {
        // An exception reply holds unit, function, code and LRC, two characters each: 8.
        expected = 8;
    } else if (function == request_.function) {
        // A read reply carries count n and then 2n data characters, so n = 4 gives 2*4+8 = 16; any
        // other reply echoes a 4-character address and a 4-character value, giving 14.
        expected = request_.IsRead() ? (length < 6 ? 0 : 2u * Hex2(t + 4) + 8) : 14u;
    }
    if (expected == 0 || length != expected)
        return MBUS_E_BAD_REPLY;

    // The LRC covers all text before its own two characters.
    if (Lrc8(reinterpret_cast<const char*>(t), length - 2) != Hex2(t + length - 2))
        return MBUS_E_CHECKSUM;
    if (exception)
        return target_.Exception(Hex2(t + 4));

    if (request_.IsRead()) {
        return target_.Registers(Hex2(t + 4), [t](uint32_t k) { return Hex4(t + 6 + 4 * k); });
    }
    const bool echoed = Hex4(t + 4) == request_.address && Hex4(t + 8) == request_.value;
    return echoed ? 1 : MBUS_E_ECHO;
}

}  // namespace mbus
