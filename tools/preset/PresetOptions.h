#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class AppSettings;

// The command line of cpl-tk3x0-preset: the connection profile to write.
struct PresetOptions
{
    uint32_t ipAddress = 0;  // first octet in the most significant byte
    uint32_t tcpPort = 0;
    uint32_t deviceAddress = 1;
    std::string languageFile = "english.lng";

    // Options from the arguments (without the program name); empty with the
    // reason in error when they are wrong.
    static std::optional<PresetOptions> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();

    // The profile in the record: Modbus TCP to the address and port, the unit
    // address and the language; everything else keeps the defaults.
    void ApplyTo(AppSettings& settings) const;
};
