#pragma once

#include <cstdint>
#include <string>

class AppSettings;

// The connection settings the worker works from, copied when the link starts
// so that the worker never reads the GUI thread's settings record.
struct LinkProfile
{
    bool tcp = false;       // portName was exactly "Modbus TCP"
    std::wstring portName;  // serial port to open when not tcp
    std::wstring ipText;    // dotted address, most significant byte first
    uint32_t tcpPort = 502;
    bool ascii = false;  // protocol 1
    int32_t speedIndex = 3;
    int32_t framingIndex = 1;
    uint32_t deviceAddress = 1;

    static LinkProfile FromSettings(const AppSettings& settings);
};
