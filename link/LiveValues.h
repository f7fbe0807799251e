#pragma once

#include <cstdint>

// What the connection worker publishes about the device: identification and
// the live registers of the model that answered. The main window copies the
// whole record under the link's lock on every display tick.
struct LiveValues
{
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
