#pragma once

#include <cstdint>

// The device facts the live views go by: the models by the id in register 0,
// the operating modes of the input (register 100) and the sensor readings
// that stand for a fault rather than a value.
namespace DeviceFacts {

inline constexpr uint16_t kTk310 = 27;
inline constexpr uint16_t kTk320 = 28;

enum InputMode : int16_t {
    kModeCounter = 0,
    kModeLogic = 1,
    kModeVoltage = 2,
    kModeCurrent = 3,
    kModeNtc = 4,
    kModePtc = 5,
    kModePt = 6,
    kModeTtl = 7,
    kModeDigital = 8,
    kModePulseVoltage = 11,  // TK-320
    kModePulseCurrent = 12,  // TK-320
};

// Digital sensor types (register 101) 0 to 3 measure temperature, 1 to 3
// humidity as well; type 4 measures pressure (TK-310).
inline constexpr int16_t kLastTemperatureSensor = 3;
inline constexpr int16_t kPressureSensor = 4;

// The output's control (register 150, TK-320): 0 off, 1 and 3 voltage, 2 and
// 4 current; 3 and 4 are set by hand, which is all the counting modes offer.
inline constexpr int16_t kOutputOff = 0;
inline constexpr int16_t kOutputVoltageAuto = 1;
inline constexpr int16_t kOutputCurrentAuto = 2;
inline constexpr int16_t kOutputVoltageManual = 3;
inline constexpr int16_t kOutputCurrentManual = 4;

inline constexpr int16_t kSensorBreak = 9999;
inline constexpr int16_t kSensorShort = -9999;

}  // namespace DeviceFacts
