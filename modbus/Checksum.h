#pragma once

#include <cstdint>

namespace mbus {

// CRC-16/MODBUS (initial 0xFFFF, reflected polynomial 0xA001, no final XOR).
uint16_t Crc16(const uint8_t* data, uint32_t length);

// LRC of Modbus ASCII computed from the hexadecimal text itself.
uint8_t Lrc8(const char* text, uint32_t length);

// Decodes one character to a nibble with the lenient rule devices rely on:
// digits and both letter cases decode to their values, anything else to
// whatever the arithmetic gives (never rejected).
uint8_t HexNibble(char c);

// Value of two (or four) characters, most significant first.
uint8_t Hex2(const uint8_t* text);
uint16_t Hex4(const uint8_t* text);

// Upper-case hexadecimal digit of the low nibble of n.
char HexDigit(uint32_t n);

}  // namespace mbus
