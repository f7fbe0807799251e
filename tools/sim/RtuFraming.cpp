/*
 * Collects line bytes in one buffer. Feed appends to it, Take cuts requests off the front, and
 * Encode builds reply frames with the Modbus CRC appended.
 */
#include "tools/sim/RtuFraming.h"

#include "modbus/mbus.h"

namespace tk3x0sim {
namespace {

bool CrcMatches(const std::vector<uint8_t>& frame, std::size_t length)
{
    const uint16_t crc = Mbus_Crc16(frame.data(), static_cast<uint32_t>(length - 2));
    // The CRC covers everything before its own two bytes and is compared low byte first.
    return frame[length - 2] == (crc & 0xFF) && frame[length - 1] == (crc >> 8);
}

}  // namespace

void RtuFraming::Feed(std::span<const uint8_t> bytes)
{
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    // A frame cannot be longer; what piles up beyond is noise.
    if (buffer_.size() > kMaxFrame)
        buffer_.clear();
}

std::optional<SlaveRequest> RtuFraming::Take(bool gapElapsed)
{
    constexpr std::size_t kShortRequest = 8;
    // The 8-byte form is unit, function, address, value and CRC, so its PDU is bytes 1 to 5.
    if (buffer_.size() >= kShortRequest &&
        (buffer_[1] == MBUS_FUNCTION_READ_HOLDING || buffer_[1] == MBUS_FUNCTION_WRITE_SINGLE) &&
        CrcMatches(buffer_, kShortRequest)) {
        SlaveRequest request{buffer_[0], {buffer_.begin() + 1, buffer_.begin() + kShortRequest - 2}};
        buffer_.erase(buffer_.begin(), buffer_.begin() + kShortRequest);
        return request;
    }
    if (!gapElapsed || buffer_.empty())
        return std::nullopt;
    std::optional<SlaveRequest> request;
    // Four bytes is the least a frame can hold: unit, function and the two CRC bytes. The whole
    // buffer counts as one frame and is emptied whether it passes or not.
    if (buffer_.size() >= 4 && CrcMatches(buffer_, buffer_.size()))
        request = SlaveRequest{buffer_[0], {buffer_.begin() + 1, buffer_.end() - 2}};
    buffer_.clear();
    return request;
}

std::vector<uint8_t> RtuFraming::Encode(uint8_t unit, std::span<const uint8_t> pdu, bool breakChecksum)
{
    // Room for the whole frame up front: one allocation, and GCC 12 at -O3
    // no longer sees a copy into the one-byte vector.
    std::vector<uint8_t> frame;
    frame.reserve(1 + pdu.size() + 2);
    frame.push_back(unit);
    frame.insert(frame.end(), pdu.begin(), pdu.end());
    uint16_t crc = Mbus_Crc16(frame.data(), static_cast<uint32_t>(frame.size()));
    // XORing with a nonzero mask makes the sent CRC always differ from the computed one.
    if (breakChecksum)
        crc ^= 0x5A5A;
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    return frame;
}

}  // namespace tk3x0sim
