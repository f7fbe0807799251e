// Reading a row of the discovery list back into connection settings.

#include <gtest/gtest.h>

#include <optional>

#include "ui/discovery/DiscoveredConnection.h"
#include "ui/discovery/DiscoveryRow.h"

namespace {

// One case: the unit and connection columns as the list shows them, and the settings expected from
// them, or nullopt when the row must be left unread.
struct ReadCase
{
    const char* unit;
    const char* connection;
    std::optional<DiscoveredConnection> expected;
};

// Builds expected serial settings, with speed and framing as list indexes and protocol 0 for RTU
// and 1 for ASCII, as the cases below pair them.
DiscoveredConnection Serial(const char* port, int32_t speed, int32_t framing, int32_t protocol, uint32_t unit)
{
    DiscoveredConnection c;
    c.portName = QString::fromLatin1(port);
    c.speedIndex = speed;
    c.framingIndex = framing;
    c.protocol = protocol;
    c.deviceAddress = unit;
    return c;
}

DiscoveredConnection Tcp(uint32_t address, uint32_t port, uint32_t unit)
{
    DiscoveredConnection c;
    c.tcp = true;
    c.portName = QStringLiteral("Modbus TCP");
    c.ipAddress = address;
    c.tcpPort = port;
    c.deviceAddress = unit;
    return c;
}

// Compares every field the two builders set, so a field FromRow writes by mistake fails the case.
bool Same(const DiscoveredConnection& a, const DiscoveredConnection& b)
{
    return a.tcp == b.tcp && a.portName == b.portName && a.speedIndex == b.speedIndex &&
           a.framingIndex == b.framingIndex && a.protocol == b.protocol && a.ipAddress == b.ipAddress &&
           a.tcpPort == b.tcpPort && a.deviceAddress == b.deviceAddress;
}

TEST(DiscoveredConnection, ReadsWhatAScanWritesAndNothingElse)
{
    // Speeds 1200, 2400, 4800, 9600, 14400 and 19200 are expected as indexes 0 to 5, and 38400 as
    // 3. 8-E-1 is framing 1, 7-O-1 is 2, and every other framing here is 0. "ASCI" reads as ASCII
    // and an unknown word as RTU. Units 1 and 247 pass, while 0, 248 and an empty unit do not; TCP
    // ports 0 and 65536 are refused.
    const ReadCase cases[] = {
        {"5", "COM3 [19200-8-E-1 RTU]", Serial("COM3", 5, 1, 0, 5)},
        {"27", "COM12 [9600-8-N-2 RTU]", Serial("COM12", 3, 0, 0, 27)},
        {"247", "COM1 [1200-7-O-1 ASCII]", Serial("COM1", 0, 2, 1, 247)},
        {"1", "COM2 [2400-8-E-2 RTU]", Serial("COM2", 1, 0, 0, 1)},  // even parity only with one stop bit
        {"1", "COM2 [4800-8-N-1 RTU]", Serial("COM2", 2, 0, 0, 1)},
        {"1", "COM2 [38400-8-N-2 RTU]", Serial("COM2", 3, 0, 0, 1)},  // a speed the record cannot hold
        {"1", "COM2 [14400-7-N-2 ASCI]", Serial("COM2", 4, 0, 1, 1)},
        {"1", "COM2 [14400-8-N-2 XYZ]", Serial("COM2", 4, 0, 0, 1)},
        {"1", "TCP [192.168.1.20:502]", Tcp(0xC0A80114, 502, 1)},
        {"9", "TCP [10.0.0.255:503]", Tcp(0x0A0000FF, 503, 9)},
        // Not what a scan writes: the row stays where it is.
        {"1", "TCP [192.168.1:502]", std::nullopt},
        {"1", "TCP [256.1.1.1:502]", std::nullopt},
        {"1", "TCP [1.2.3.4:0]", std::nullopt},
        {"1", "TCP [1.2.3.4:65536]", std::nullopt},
        {"1", "COM3 [19200-8-E-1]", std::nullopt},
        {"1", "COM0 [19200-8-E-1 RTU]", std::nullopt},
        {"1", "COM3 [99999999999-8-E-1 RTU]", std::nullopt},
        {"1", "a COM3 [19200-8-E-1 RTU]", std::nullopt},
        {"1", "COM3 over TCP", std::nullopt},  // names TCP, so read as TCP only
        {"1", "", std::nullopt},
        {"0", "COM3 [19200-8-E-1 RTU]", std::nullopt},
        {"248", "COM3 [19200-8-E-1 RTU]", std::nullopt},
        {"", "TCP [192.168.1.20:502]", std::nullopt},
    };
    for (const ReadCase& c : cases) {
        // Names the unit and connection text in any failure from this iteration.
        SCOPED_TRACE(std::string(c.unit) + " " + c.connection);
        // The device column is the same in every case, so only the unit and connection vary.
        const auto found = DiscoveredConnection::FromRow(
            {QString::fromLatin1(c.unit), QStringLiteral("TK-310 v20"), QString::fromLatin1(c.connection)});
        // A fatal check, because dereferencing c.expected below when it is nullopt would be
        // undefined.
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (found) {
            // Prints the fields that FromRow derives from the bracketed text, which are the
            // likeliest to differ.
            EXPECT_TRUE(Same(*found, *c.expected)) << found->portName.toStdString() << " " << found->speedIndex << " "
                                                   << found->framingIndex << " " << found->protocol;
        }
    }
}

}  // namespace
