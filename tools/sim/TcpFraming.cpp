/*
 * Collects a TCP byte stream and cuts it into Modbus requests at MBAP header boundaries. Feed only
 * appends, and Take removes one complete frame for each request it returns, so a caller feeds each
 * received block and then calls Take until it returns nothing. Encode builds the matching reply
 * frame, leaving the protocol id at zero.
 */
#include "tools/sim/TcpFraming.h"

#include <algorithm>

namespace tk3x0sim {
namespace {

constexpr std::size_t kHeader = 7;
constexpr uint16_t kMaxLength = 254;  // unit id plus the largest PDU

}  // namespace

void TcpFraming::Feed(std::span<const uint8_t> bytes)
{
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<SlaveRequest> TcpFraming::Take()
{
    while (!broken_ && buffer_.size() >= kHeader) {
        const uint16_t length = static_cast<uint16_t>(buffer_[4] << 8 | buffer_[5]);
        if (length < 2 || length > kMaxLength) {
            broken_ = true;
            buffer_.clear();
            return std::nullopt;
        }
        // The length field counts the unit byte and the PDU, so a frame spans 6 + length bytes: a
        // length of 6 means 12 bytes, of which bytes 7 to 11 are the 5-byte PDU.
        if (buffer_.size() < 6u + length)
            return std::nullopt;
        const bool modbus = buffer_[2] == 0 && buffer_[3] == 0;
        SlaveRequest request{buffer_[6],
                             {buffer_.begin() + kHeader, buffer_.begin() + 6 + length},
                             static_cast<uint16_t>(buffer_[0] << 8 | buffer_[1])};
        buffer_.erase(buffer_.begin(), buffer_.begin() + 6 + length);
        if (modbus)
            return request;
    }
    return std::nullopt;
}

std::vector<uint8_t> TcpFraming::Encode(uint16_t transaction, uint8_t unit, std::span<const uint8_t> pdu)
{
    const std::size_t length = pdu.size() + 1;
    // Sized once and filled in place: one allocation, and nothing for GCC 12
    // at -O3 to mistake for a copy past the header.
    std::vector<uint8_t> frame(kHeader + pdu.size());
    frame[0] = static_cast<uint8_t>(transaction >> 8);
    frame[1] = static_cast<uint8_t>(transaction);
    frame[4] = static_cast<uint8_t>(length >> 8);
    frame[5] = static_cast<uint8_t>(length);
    frame[6] = unit;
    std::copy(pdu.begin(), pdu.end(), frame.begin() + kHeader);
    return frame;
}

}  // namespace tk3x0sim
