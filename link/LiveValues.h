#pragma once

#include <cstdint>

// What the connection worker publishes about the device (model ids, modes and
// fault readings are named in DeviceFacts.h): identification and
// the live registers of the model that answered. The main window copies the
// whole record under the link's lock on every display tick.
struct LiveValues
{
    // Firmware versions from this one on can pulse the relay.
    static constexpr uint16_t kFirstVersionWithRelayPulse = 19;

    // Bits of statusBits.
    static constexpr uint32_t kIo2High = 0x40000;  // bit 18
    static constexpr uint32_t kRelayOn = 0x80000;  // bit 19
    struct ThresholdBits
    {
        uint32_t above;
        uint32_t below;
    };
    static constexpr ThresholdBits kVoltageThreshold{0x100000, 0x200000};        // bits 20, 21
    static constexpr ThresholdBits kCurrentThreshold{0x400000, 0x800000};        // bits 22, 23
    static constexpr ThresholdBits kTemperatureThreshold{0x1000000, 0x2000000};  // bits 24, 25
    static constexpr ThresholdBits kHumidityThreshold{0x4000000, 0x8000000};     // bits 26, 27

    int32_t online = 0;             // 1 while the device answered with a known model id
    uint16_t modelId = 0;           // register 0: 27 TK-310, 28 TK-320
    uint16_t version = 0;           // register 1: firmware version
    uint32_t statusBits = 0;        // registers 2 (high) and 3 (low); bit 19 relay on
    uint32_t counter = 0;           // registers 4 (high) and 5 (low)
    int16_t inputValue = 0;         // register 6
    int16_t outputValue = 0;        // register 17, TK-320
    int16_t convertedValue = 0;     // register 16
    uint16_t deviceVoltage = 0;     // register 7, TK-310
    int16_t sensorTemperature = 0;  // register 11
    int16_t sensorHumidity = 0;     // register 12
    int16_t mode = 0;               // register 100
    int16_t relayControl = 0;       // register 103, TK-310
    int16_t conversionEnabled = 0;  // register 130
    int16_t outputMode = 0;         // register 150, TK-320
    int16_t digitalSensor = 0;      // register 101
    int16_t digitalParameter = 0;   // register 103, TK-320

    bool operator==(const LiveValues&) const = default;
};
