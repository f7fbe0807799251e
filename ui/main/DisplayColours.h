#pragma once

#include <cstdint>

// The main window's colours, written 0x00BBGGRR.
namespace DisplayColours {

inline constexpr uint32_t kGroupFrame = 0x009A5C25;  // group titles and frames
inline constexpr uint32_t kAlarm = 0x00120FDE;       // not connected, offline, sensor faults
inline constexpr uint32_t kConnected = 0x000F841E;
inline constexpr uint32_t kValue = 0x00861712;  // value rows' values

}  // namespace DisplayColours
