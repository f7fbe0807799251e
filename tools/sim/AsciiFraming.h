#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/sim/SlaveRequest.h"

namespace tk3x0sim {

// Slave side of Modbus ASCII: ':' starts a frame (also in the middle of
// another), CR LF ends it. Frames with characters that are not hexadecimal,
// an odd length or a wrong LRC are dropped, as a device drops them.
class AsciiFraming
{
public:
    static constexpr std::size_t kMaxText = 513;

    void Feed(std::span<const uint8_t> bytes);
    std::optional<SlaveRequest> Take();
    void Reset();

    static std::vector<uint8_t> Encode(uint8_t unit, std::span<const uint8_t> pdu, bool breakChecksum);

private:
    enum class State { Idle, InFrame, CrSeen };
    void Complete();

    State state_ = State::Idle;
    std::string text_;
    std::deque<SlaveRequest> ready_;
};

}  // namespace tk3x0sim
