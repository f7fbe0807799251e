#pragma once

#include <cstdint>
#include <vector>

namespace tk3x0sim {

// A request as a slave takes it off the line: the unit it is addressed to
// and the PDU (function code and data). `transaction` is used by TCP only.
struct SlaveRequest
{
    uint8_t unit = 0;
    std::vector<uint8_t> pdu;
    uint16_t transaction = 0;
};

}  // namespace tk3x0sim
