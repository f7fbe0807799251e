#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tools/sim/SlaveRequest.h"

namespace tk3x0sim {

// Slave side of Modbus TCP: requests behind a 7-byte MBAP header on a byte
// stream. A header with a length no Modbus frame can have makes the stream
// unusable (Broken); frames of another protocol id are skipped.
class TcpFraming
{
public:
    void Feed(std::span<const uint8_t> bytes);
    std::optional<SlaveRequest> Take();
    bool Broken() const { return broken_; }

    static std::vector<uint8_t> Encode(uint16_t transaction, uint8_t unit, std::span<const uint8_t> pdu);

private:
    std::vector<uint8_t> buffer_;
    bool broken_ = false;
};

}  // namespace tk3x0sim
