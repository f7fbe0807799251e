#include "modbus/TcpAssembler.h"

#include "modbus/mbus.h"

namespace mbus {

std::optional<int32_t> TcpAssembler::Feed(const uint8_t* stream, uint32_t length)
{
    for (;;) {
        if (length < 7 || offset_ > length - 7)
            return std::nullopt;
        const uint8_t* f = stream + offset_;
        const uint32_t frameLength = (static_cast<uint32_t>(f[4]) << 8) | f[5];
        frameEnd_ = offset_ + 6 + frameLength;
        const bool ours =
            f[0] == (request_.transactionId >> 8) && f[1] == (request_.transactionId & 0xFF) && f[2] == 0 && f[3] == 0;
        if (!ours) {
            offset_ += 6 + frameLength;
            continue;
        }
        if (f[6] != request_.unit)
            return MBUS_E_BAD_REPLY;
        if (length - offset_ < 6 + frameLength)
            return std::nullopt;

        // The length field covers unit, function and data; a frame too short for
        // what its function implies is refused rather than read past its end.
        if (frameLength < 2)
            return MBUS_E_BAD_REPLY;
        if (f[7] & kExceptionBit) {
            if (frameLength < 3)
                return MBUS_E_BAD_REPLY;
            return target_.Exception(f[8]);
        }
        if (request_.IsRead()) {
            if (frameLength < 3 || frameLength < 3u + f[8])
                return MBUS_E_BAD_REPLY;
            // An odd byte count takes its last low byte from just past the data,
            // as far as that byte has been received.
            const uint32_t received = length - offset_;
            return target_.Registers(f[8], [f, received](uint32_t k) {
                const uint8_t lowByte = 10 + 2 * k < received ? f[10 + 2 * k] : 0;
                return static_cast<uint16_t>((f[9 + 2 * k] << 8) | lowByte);
            });
        }
        if (frameLength < 6)
            return MBUS_E_BAD_REPLY;
        const bool echoed = f[7] == request_.function && f[8] == (request_.address >> 8) &&
                            f[9] == (request_.address & 0xFF) && f[10] == (request_.value >> 8) &&
                            f[11] == (request_.value & 0xFF);
        return echoed ? 1 : MBUS_E_ECHO;
    }
}

ReplyAssembler::Span TcpAssembler::Frame(uint32_t length) const
{
    // Frames of other transactions before offset_ were skipped.
    const uint32_t begin = offset_ < length ? offset_ : length;
    const uint32_t end = frameEnd_ > begin && frameEnd_ < length ? frameEnd_ : length;
    return {begin, end};
}

}  // namespace mbus
