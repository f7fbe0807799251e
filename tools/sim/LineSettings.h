#pragma once

#include <cstdint>
#include <string>

namespace tk3x0sim {

enum class Framing { Rtu, Ascii };

// Character format and speed of a serial line.
struct LineSettings
{
    uint32_t baud = 9600;
    char parity = 'N';  // 'N', 'O' or 'E'
    uint8_t dataBits = 8;
    uint8_t stopBits = 1;

    bool operator==(const LineSettings&) const = default;
    // Line time of one character: start bit, data, parity and stop bits.
    uint32_t BitsPerCharacter() const { return 1u + dataBits + (parity == 'N' ? 0u : 1u) + stopBits; }
    // "9600 8N1"
    std::string ToString() const;
};

}  // namespace tk3x0sim
