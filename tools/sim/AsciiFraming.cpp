/*
 * Reassembles Modbus ASCII requests from a byte stream and builds ASCII reply frames. Feed runs a
 * small state machine (idle, in a frame, CR seen) over each byte. Complete decodes a finished
 * frame's hex text, checks its LRC and queues the request. Take then hands queued requests out
 * oldest first. Encode is independent of that state and produces one whole frame.
 */
#include "tools/sim/AsciiFraming.h"

#include "modbus/mbus.h"

namespace tk3x0sim {
namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void AppendHex(std::vector<uint8_t>& out, uint8_t byte)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out.push_back(static_cast<uint8_t>(kDigits[byte >> 4]));
    out.push_back(static_cast<uint8_t>(kDigits[byte & 0x0F]));
}

}  // namespace

void AsciiFraming::Reset()
{
    state_ = State::Idle;
    text_.clear();
}

void AsciiFraming::Feed(std::span<const uint8_t> bytes)
{
    for (const uint8_t byte : bytes) {
        const char c = static_cast<char>(byte);
        // A ':' always starts over and drops any text gathered so far, even in the middle of a
        // frame.
        if (c == ':') {
            text_.clear();
            state_ = State::InFrame;
        } else if (c == '\r' && state_ == State::InFrame) {
            state_ = State::CrSeen;
        } else if (c == '\n' && state_ == State::CrSeen) {
            Complete();
            Reset();
        } else if (state_ == State::InFrame && text_.size() < kMaxText) {
            text_.push_back(c);
        } else {
            Reset();
        }
    }
}

void AsciiFraming::Complete()
{
    // Unit, function and LRC at least, in whole bytes.
    if (text_.size() < 6 || text_.size() % 2 != 0)
        return;
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i < text_.size(); i += 2) {
        const int high = HexValue(text_[i]);
        const int low = HexValue(text_[i + 1]);
        if (high < 0 || low < 0)
            return;
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    // The LRC is computed over the hex characters without the last two, and is compared with the
    // byte those last two characters decode to.
    if (Mbus_Lrc8(text_.data(), static_cast<uint32_t>(text_.size() - 2)) != bytes.back())
        return;
    // The first decoded byte is the unit; the PDU is everything between it and the trailing LRC
    // byte.
    ready_.push_back(SlaveRequest{bytes[0], {bytes.begin() + 1, bytes.end() - 1}});
}

std::optional<SlaveRequest> AsciiFraming::Take()
{
    if (ready_.empty())
        return std::nullopt;
    SlaveRequest request = std::move(ready_.front());
    ready_.pop_front();
    return request;
}

std::vector<uint8_t> AsciiFraming::Encode(uint8_t unit, std::span<const uint8_t> pdu, bool breakChecksum)
{
    std::vector<uint8_t> frame{':'};
    AppendHex(frame, unit);
    for (const uint8_t byte : pdu)
        AppendHex(frame, byte);
    // The LRC covers the hex text after ':'; with breakChecksum it is off by one, so a receiver
    // that checks it rejects the frame.
    uint8_t lrc = Mbus_Lrc8(reinterpret_cast<const char*>(frame.data() + 1), static_cast<uint32_t>(frame.size() - 1));
    if (breakChecksum)
        lrc = static_cast<uint8_t>(lrc + 1);
    AppendHex(frame, lrc);
    frame.push_back('\r');
    frame.push_back('\n');
    return frame;
}

}  // namespace tk3x0sim
