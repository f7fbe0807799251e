#pragma once

#include <cstdint>

// What the program knows of the devices and how it talks to them: the models
// by the id in register 0, the registers it reads and writes outside the
// parameter catalogue, the time-outs and attempts of its transactions, the
// operating modes of the input (register 100) and the sensor readings that
// stand for a fault rather than a value.
namespace DeviceFacts {

inline constexpr uint16_t kTk310 = 27;
inline constexpr uint16_t kTk320 = 28;

// Identification: the model id in register 0 and the firmware version in
// register 1, always read together.
inline constexpr uint16_t kIdentificationRegister = 0;
inline constexpr uint16_t kIdentificationCount = 2;

inline constexpr uint16_t kCounterHighRegister = 4;  // the counter preset: high half, then low half in 5
inline constexpr uint16_t kCommandRegister = 50;
inline constexpr uint16_t kPasswordEntryRegister = 51;  // 51 to 58, one character each
inline constexpr uint16_t kPasswordLength = 8;
inline constexpr uint16_t kProtectionRegister = 116;    // not 0: commands and writes need the password
inline constexpr uint16_t kPasswordTextRegister = 117;  // the device's own password, 117 to 124

// Parameters that the live view polls as well: the input's operating mode
// (then the digital sensor in 101 and, in 103, the relay control of a TK-310
// or the digital parameter of a TK-320), the conversion switch and the
// output control of a TK-320.
inline constexpr uint16_t kModeRegister = 100;
inline constexpr uint16_t kConversionRegister = 130;
inline constexpr uint16_t kOutputControlRegister = 150;

// Every transaction of the program: the first attempt's time-out in ms (the
// library doubles it for each further attempt), the attempts, and the
// register array handed to a read. The identification gets more attempts,
// the save command a longer time-out.
inline constexpr uint32_t kTimeoutMs = 250;
inline constexpr uint32_t kAttempts = 2;
inline constexpr uint32_t kIdentificationAttempts = 5;
inline constexpr uint32_t kSaveTimeoutMs = 1000;
inline constexpr uint32_t kRegisterCapacity = 64;
inline constexpr int32_t kTcpConnectTimeoutMs = 2500;  // opening a TCP connection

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
