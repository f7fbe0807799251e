/*
 * Checksums and hex text helpers for Modbus framing: a CRC-16 over raw bytes, and for ASCII frames
 * the LRC with nibble and digit conversions.
 */
#include "modbus/Checksum.h"

namespace mbus {

uint16_t Crc16(const uint8_t* data, uint32_t length)
{
    // A reflected CRC with start value 0xFFFF and polynomial 0xA001, shifted one bit at a time,
    // low bit first.
    uint16_t crc = 0xFFFF;
    for (uint32_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            const bool carry = (crc & 1u) != 0;
            crc >>= 1;
            if (carry)
                crc ^= 0xA001;
        }
    }
    return crc;
}

uint8_t HexNibble(char c)
{
    // Computed on the character as a signed 8-bit number, exactly as devices
    // in the field decode it.
    int v = static_cast<int8_t>(c);
    // Example: 'A' (0x41) becomes 0x11 and then 0x0A; 'a' (0x61) becomes 0x31, then 0x2A, then
    // 0x0A.
    if (v >= 0x30)
        v -= 0x30;
    if (v >= 0x11)
        v -= 7;
    if (v >= 0x2A)
        v -= 0x20;
    return static_cast<uint8_t>(v & 0x0F);
}

uint8_t Hex2(const uint8_t* text)
{
    return static_cast<uint8_t>((HexNibble(static_cast<char>(text[0])) << 4) | HexNibble(static_cast<char>(text[1])));
}

uint16_t Hex4(const uint8_t* text)
{
    return static_cast<uint16_t>((Hex2(text) << 8) | Hex2(text + 2));
}

char HexDigit(uint32_t n)
{
    n &= 0x0F;
    return static_cast<char>(n < 10 ? '0' + n : 'A' + (n - 10));
}

uint8_t Lrc8(const char* text, uint32_t length)
{
    uint8_t sum = 0;
    // An odd trailing character is ignored.
    for (uint32_t i = 0; i + 1 < length; i += 2) {
        sum = static_cast<uint8_t>(sum + ((HexNibble(text[i]) << 4) | HexNibble(text[i + 1])));
    }
    // Taking the two's complement of the byte sum makes sum plus LRC equal to 0 modulo 256.
    return static_cast<uint8_t>(0u - sum);
}

}  // namespace mbus
