/*
 * Turns the preset tool's arguments into a Modbus TCP connection profile and copies it into
 * AppSettings. Parse reads the arguments as option and value pairs, checks each value as it goes,
 * and stops at the first bad one with a message in `error`. A repeated option overwrites the
 * earlier value. After a successful Parse, ApplyTo writes the address, port, unit and language
 * into the settings and marks them modified.
 */
#include "tools/preset/PresetOptions.h"

#include "app/AppSettings.h"

#include <QString>

#include <arpa/inet.h>

namespace {

// A whole decimal number within a range, nothing else.
std::optional<uint32_t> Number(const std::string& text, uint32_t min, uint32_t max)
{
    // Only plain digits are accepted, so a sign, spaces or an empty string fail; leading zeros are
    // kept, so "00080" is 80. The ten-digit limit keeps stoull below its own range, so it cannot
    // throw: "9999999999" still parses and then fails the range check.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const unsigned long long value = std::stoull(text);
    if (value < min || value > max)
        return std::nullopt;
    return uint32_t(value);
}

}  // namespace

std::string PresetOptions::Usage()
{
    return "Usage: cpl-tk3x0-preset --tcp ADDRESS:PORT [--unit N] [--language FILE]\n"
           "Writes the settings.bin of cpl-tk3x0 with a Modbus TCP connection profile.\n"
           "XDG_CONFIG_HOME and XDG_CONFIG_DIRS must both name folders of your choice;\n"
           "the file goes where cpl-tk3x0 started with the same variables reads it.\n";
}

std::optional<PresetOptions> PresetOptions::Parse(const std::vector<std::string>& args, std::string& error)
{
    PresetOptions options;
    bool tcp = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Every option takes a value, so an option given last with nothing after it fails here,
        // before its name is even checked.
        if (i + 1 >= args.size()) {
            error = option + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (option == "--tcp") {
            const size_t colon = value.rfind(':');
            in_addr host{};
            const std::optional<uint32_t> port =
                colon == std::string::npos
                    ? std::nullopt
                    : Number(value.substr(colon + 1), AppSettings::kTcpPortMin, AppSettings::kTcpPortMax);
            if (!port || ::inet_pton(AF_INET, value.substr(0, colon).c_str(), &host) != 1) {
                error = "--tcp wants an IPv4 address and a port, such as 127.0.0.1:1502";
                return std::nullopt;
            }
            options.ipAddress = ntohl(host.s_addr);
            options.tcpPort = *port;
            tcp = true;
        } else if (option == "--unit") {
            const std::optional<uint32_t> unit =
                Number(value, AppSettings::kDeviceAddressMin, AppSettings::kDeviceAddressMax);
            if (!unit) {
                error = "--unit wants a unit address from 1 to 247";
                return std::nullopt;
            }
            options.deviceAddress = *unit;
        } else if (option == "--language") {
            // Only a bare file name is allowed; anything with a '/' would be a path.
            if (value.empty() || value.find('/') != std::string::npos) {
                error = "--language wants the file name of a language file, such as russian.lng";
                return std::nullopt;
            }
            options.languageFile = value;
        } else {
            error = "unknown option " + option;
            return std::nullopt;
        }
    }
    // --tcp is the one required option; the unit address and language keep their defaults of 1 and
    // english.lng when not given.
    if (!tcp) {
        error = "--tcp is needed";
        return std::nullopt;
    }
    return options;
}

void PresetOptions::ApplyTo(AppSettings& settings) const
{
    settings.portName = AppSettings::kTcpPortName.toString();
    settings.ipAddress = ipAddress;
    settings.tcpPort = tcpPort;
    settings.deviceAddress = deviceAddress;
    settings.languageFile = QString::fromStdString(languageFile);
    settings.modified = true;
}
