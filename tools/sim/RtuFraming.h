#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tools/sim/SlaveRequest.h"

namespace tk3x0sim {

// Slave side of Modbus RTU. Frames end with a pause on the line; a request
// of the 8-byte function 03/06 form with a good CRC is taken at once so a
// reply never waits for the pause. Anything else is judged when the pause
// comes: a good CRC makes it a request, otherwise it is line noise.
class RtuFraming
{
public:
    static constexpr std::size_t kMaxFrame = 256;

    void Feed(std::span<const uint8_t> bytes);
    // The next request; gapElapsed says that the line has been quiet.
    std::optional<SlaveRequest> Take(bool gapElapsed);
    bool Pending() const { return !buffer_.empty(); }
    void Reset() { buffer_.clear(); }

    static std::vector<uint8_t> Encode(uint8_t unit, std::span<const uint8_t> pdu, bool breakChecksum);

private:
    std::vector<uint8_t> buffer_;
};

}  // namespace tk3x0sim
