#pragma once

#include <cstdint>

// How a parameter is laid out in holding registers. The numbers are part of
// the device-settings file format ("address:kind" keys) and never change.
enum REG_KIND : uint32_t {
    REG_WORD = 0,   // one register, a signed 16-bit number
    REG_DWORD = 1,  // two registers, high word first
    REG_TEXT8 = 2,  // eight registers of one character each
};

// Where a parameter row lives in the device. Rows point at their descriptor
// without owning it; the catalogue frees all of them before it clears the grid.
struct RegisterDescriptor
{
    uint8_t address = 0;
    uint32_t kind = REG_WORD;
};
