#pragma once

#include "modbus/mbus.h"

#include <cstdint>

// Modbus wire facts the traffic monitor needs to read frames back.
namespace ModbusWire {

inline constexpr uint8_t kReadHolding = MBUS_FUNCTION_READ_HOLDING;
inline constexpr uint8_t kWriteSingle = MBUS_FUNCTION_WRITE_SINGLE;
inline constexpr uint8_t kExceptionBit = MBUS_FUNCTION_EXCEPTION_BIT;

// RTU: unit, function, CRC low and high byte at least.
inline constexpr int kRtuShortest = 4;
inline constexpr int kRtuChecksumLength = 2;
// ASCII: ':' + text + CR LF; the text holds unit, function and LRC at least.
inline constexpr char kAsciiStart = ':';
inline constexpr int kAsciiShortestText = 6;
// TCP: transaction id, protocol id, length, unit.
inline constexpr int kMbapLength = 7;
// Function 03 and 06 bodies: function, register address, count or value.
inline constexpr int kAddressedBodyLength = 5;

}  // namespace ModbusWire
