#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

namespace tk3x0sim {

// Faults a simulated device shows on request, as a test or the operator sets
// them at run time. Dropping TCP connections is an action, not a setting:
// see Device::DropConnections.
struct FaultSettings
{
    bool silent = false;                      // answers nothing, as with the cable pulled
    std::optional<uint16_t> modelIdOverride;  // register 0 reads this instead of the model id
    bool brokenChecksum = false;              // serial replies carry a wrong CRC or LRC
    std::chrono::milliseconds delay{0};       // wait before replying
    unsigned splitPieces = 1;                 // reply sent in this many pieces ...
    std::chrono::milliseconds splitGap{0};    // ... with this pause between them
    std::map<uint16_t, uint8_t> exceptions;   // register -> exception code for any request touching it
};

}  // namespace tk3x0sim
