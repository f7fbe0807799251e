// The command line of the settings preset the demonstration runs, and the
// record it makes.

#include "app/AppSettings.h"
#include "tools/preset/PresetOptions.h"

#include <gtest/gtest.h>

namespace {

// Each case parses one argument list. Accepted lists are applied to fresh AppSettings and checked
// field by field; rejected ones must leave an error message. The accepted cases give --tcp with a
// dotted IPv4 address and a port from 1 to 65535, a unit from 1 to 247, and a language name
// without a parent folder. A missing --tcp, a missing value or an added --serial are refused.
TEST(PresetOptions, TakesTheProfileAndRefusesWhatTheProgramWouldNot)
{
    const struct
    {
        std::vector<std::string> args;
        bool accepted;
        uint32_t ipAddress;
        uint32_t tcpPort;
        // Without --unit and --language, the first case gets unit 1 and english.lng.
        uint32_t unit;
        const char* language;
    } cases[] = {
        {{"--tcp", "127.0.0.1:1502"}, true, 0x7F000001, 1502, 1, "english.lng"},
        {{"--tcp", "10.1.2.3:502", "--unit", "247", "--language", "russian.lng"},
         true,
         0x0A010203,
         502,
         247,
         "russian.lng"},
        {{"--unit", "5"}, false, 0, 0, 0, ""},
        {{"--tcp", "127.0.0.1"}, false, 0, 0, 0, ""},
        {{"--tcp", "127.0.0.1:0"}, false, 0, 0, 0, ""},
        {{"--tcp", "127.0.0.1:65536"}, false, 0, 0, 0, ""},
        {{"--tcp", "localhost:1502"}, false, 0, 0, 0, ""},
        {{"--tcp", "127.0.0.256:1502"}, false, 0, 0, 0, ""},
        {{"--tcp", "127.0.0.1:1502", "--unit", "0"}, false, 0, 0, 0, ""},
        {{"--tcp", "127.0.0.1:1502", "--unit", "248"}, false, 0, 0, 0, ""},
        {{"--tcp", "127.0.0.1:1502", "--unit", "-1"}, false, 0, 0, 0, ""},
        {{"--tcp", "127.0.0.1:1502", "--unit", "99999999999999999999"}, false, 0, 0, 0, ""},
        {{"--tcp", "127.0.0.1:1502", "--language", "../english.lng"}, false, 0, 0, 0, ""},
        {{"--tcp", "127.0.0.1:1502", "--unit"}, false, 0, 0, 0, ""},
        {{"--tcp", "127.0.0.1:1502", "--serial", "COM1"}, false, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const std::string& a : c.args)
            joined += a + ' ';
        // Each case is traced under its arguments joined by spaces, so a failure names the command
        // line.
        SCOPED_TRACE(joined);
        std::string error;
        const std::optional<PresetOptions> options = PresetOptions::Parse(c.args, error);
        ASSERT_EQ(options.has_value(), c.accepted) << error;
        if (!options) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        AppSettings settings;
        options->ApplyTo(settings);
        // Applying a TCP profile selects the TCP port name and marks the settings modified in
        // every accepted case.
        EXPECT_EQ(settings.portName, AppSettings::kTcpPortName);
        EXPECT_EQ(settings.ipAddress, c.ipAddress);
        EXPECT_EQ(settings.tcpPort, c.tcpPort);
        EXPECT_EQ(settings.deviceAddress, c.unit);
        EXPECT_EQ(settings.languageFile, QString::fromLatin1(c.language));
        EXPECT_TRUE(settings.modified);
    }
}

}  // namespace
