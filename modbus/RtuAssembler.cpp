/*
 * Judges an RTU reply against its request. It checks unit and function, derives the frame length
 * from the header, verifies the CRC, then hands registers or an exception code to the ReplyTarget.
 */
#include "modbus/RtuAssembler.h"

#include "modbus/Checksum.h"
#include "modbus/mbus.h"

namespace mbus {

std::optional<int32_t> RtuAssembler::Feed(const uint8_t* b, uint32_t n)
{
    // The shortest reply (an exception) has 5 bytes; nothing is judged before.
    if (n < 5)
        return std::nullopt;
    if (b[0] != request_.unit)
        return MBUS_E_BAD_REPLY;

    const bool exception = b[1] != request_.function && (b[1] & kExceptionBit) != 0;
    if (b[1] != request_.function && !exception)
        return MBUS_E_BAD_REPLY;
    // Frame length: an exception is 5 bytes, a write echo 8, and a read 5 plus its byte count;
    // e.g. a count of 4 gives 9 (unit, function, count, 4 data, 2 CRC).
    const uint32_t expected = exception ? 5u : request_.IsRead() ? b[2] + 5u : 8u;
    expected_ = expected;
    if (n < expected)
        return std::nullopt;

    // The CRC sits in the last two bytes of the frame, low byte first; bytes past expected are
    // ignored.
    const uint16_t crc = static_cast<uint16_t>(b[expected - 2] | (b[expected - 1] << 8));
    if (Crc16(b, expected - 2) != crc)
        return MBUS_E_CHECKSUM;
    if (exception)
        return target_.Exception(b[2]);

    if (request_.IsRead()) {
        return target_.Registers(b[2],
                                 [b](uint32_t k) { return static_cast<uint16_t>((b[3 + 2 * k] << 8) | b[4 + 2 * k]); });
    }
    // A write succeeds only if the reply echoes both address and value.
    const bool echoed = b[2] == (request_.address >> 8) && b[3] == (request_.address & 0xFF) &&
                        b[4] == (request_.value >> 8) && b[5] == (request_.value & 0xFF);
    return echoed ? 1 : MBUS_E_ECHO;
}

}  // namespace mbus
