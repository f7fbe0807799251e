/*
 * Turns a discovery row's texts back into connection settings. FromRow checks the unit address,
 * then reads the connection text with the TCP or the serial pattern. Serial speed, parity and
 * protocol are matched against the same Mbus name functions the scan used to write them. ApplyTo
 * copies the result into AppSettings.
 */
#include "ui/discovery/DiscoveredConnection.h"

#include <QRegularExpression>

#include "app/AppSettings.h"
#include "modbus/mbus.h"
#include "ui/discovery/DiscoveryRow.h"

namespace {

// A speed the settings record cannot hold is taken as 9600 baud.
constexpr int32_t kFallbackSpeedIndex = MBUS_COM_SPEED_9600;

// framingIndex 1 and 2: one stop bit with even or odd parity. Everything
// else (no parity with two stop bits included) is framingIndex 0.
constexpr MBUS_COM_PARITY kParityByFramingIndex[] = {MBUS_COM_PARITY_NONE, MBUS_COM_PARITY_EVEN, MBUS_COM_PARITY_ODD};

constexpr uint32_t kHighestOctet = 255;
constexpr uint32_t kHighestSerialPort = 255;

QString Name(const wchar_t* name)
{
    return QString::fromWCharArray(name);
}

// Accepts digits only within lowest to highest inclusive; empty text, or a number too big for
// uint32_t, fails toUInt and gives nothing.
std::optional<uint32_t> Number(const QString& digits, uint32_t lowest, uint32_t highest)
{
    bool ok = false;
    const uint32_t value = digits.toUInt(&ok);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// Compares the baud with each speed name read as a number; a baud that no name matches gets the
// fallback index.
int32_t SpeedIndex(uint32_t baud)
{
    for (int32_t index = 0; index < AppSettings::kSpeedCount; ++index)
        if (Name(Mbus_SpeedToName(MBUS_COM_SPEED(index))).toUInt() == baud)
            return index;
    return kFallbackSpeedIndex;
}

// Any stop-bit count other than one gives 0; with one stop bit the parity text is matched against
// the names of even and odd parity, giving 1 or 2, and an unmatched text gives 0.
int32_t FramingIndex(const QString& parity, uint32_t stopBits)
{
    if (QString::number(stopBits) != Name(Mbus_StopToName(MBUS_COM_STOP_1)))
        return 0;
    for (int32_t index = 1; index < int32_t(std::size(kParityByFramingIndex)); ++index)
        if (parity == Name(Mbus_ParityToName(kParityByFramingIndex[index])))
            return index;
    return 0;
}

// The captured token runs up to the next space, so it keeps the closing bracket, as in "RTU]";
// this is why names are matched by prefix. Anything unrecognised is taken as RTU.
int32_t Protocol(const QString& name)
{
    if (name.startsWith(Name(Mbus_ProtocolToName(MBUS_PROTOCOL_RTU))))
        return MBUS_PROTOCOL_RTU;
    // "ASCI": the first four letters are enough.
    if (name.startsWith(Name(Mbus_ProtocolToName(MBUS_PROTOCOL_ASCII)).left(4)))
        return MBUS_PROTOCOL_ASCII;
    return MBUS_PROTOCOL_RTU;
}

bool ReadTcp(const QString& text, DiscoveredConnection& found)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^TCP \[([0-9]+)\.([0-9]+)\.([0-9]+)\.([0-9]+):([0-9]+))"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    uint32_t address = 0;
    for (int octet = 1; octet <= 4; ++octet) {
        const auto value = Number(match.captured(octet), 0, kHighestOctet);
        if (!value)
            return false;
        address = address << 8 | *value;
    }
    // A port outside the settings' TCP port range rejects the row.
    const auto port = Number(match.captured(5), AppSettings::kTcpPortMin, AppSettings::kTcpPortMax);
    if (!port)
        return false;
    found.tcp = true;
    found.portName = AppSettings::kTcpPortName.toString();
    found.ipAddress = address;
    found.tcpPort = *port;
    return true;
}

bool ReadSerial(const QString& text, DiscoveredConnection& found)
{
    // port, speed, data bits, parity letter, stop bits, protocol name
    static const QRegularExpression pattern(
        QStringLiteral(R"(^COM([0-9]+) \[([0-9]+)-([0-9]+)-(.)-([0-9]+) (\S{1,63}))"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    // Port 0 and ports above 255 are rejected; speed and stop bits only need to be numbers, since
    // SpeedIndex and FramingIndex fall back on unknown values.
    const auto port = Number(match.captured(1), 1, kHighestSerialPort);
    const auto speed = Number(match.captured(2), 0, UINT32_MAX);
    const auto stopBits = Number(match.captured(5), 0, UINT32_MAX);
    if (!port || !speed || !stopBits)
        return false;
    // The data bits follow from the protocol when the link opens the port.
    found.tcp = false;
    found.portName = QStringLiteral("COM%1").arg(*port);
    found.speedIndex = SpeedIndex(*speed);
    found.framingIndex = FramingIndex(match.captured(4), *stopBits);
    found.protocol = Protocol(match.captured(6));
    return true;
}

}  // namespace

std::optional<DiscoveredConnection> DiscoveredConnection::FromRow(const DiscoveryRow& row)
{
    DiscoveredConnection found;
    // The unit is checked first, so an out-of-range unit rejects the row whatever its connection
    // text says.
    const auto unit = Number(row.unit, AppSettings::kDeviceAddressMin, AppSettings::kDeviceAddressMax);
    if (!unit)
        return std::nullopt;
    found.deviceAddress = *unit;
    // A text that names TCP is read as TCP only, even when it does not fit.
    if (row.connection.contains(QStringLiteral("TCP")))
        return ReadTcp(row.connection, found) ? std::optional(found) : std::nullopt;
    if (row.connection.contains(QStringLiteral("COM")))
        return ReadSerial(row.connection, found) ? std::optional(found) : std::nullopt;
    return std::nullopt;
}

void DiscoveredConnection::ApplyTo(AppSettings& settings) const
{
    settings.portName = portName;
    // Only the fields of the row's own kind are written: a TCP row leaves the settings' speed,
    // framing and protocol as they were, and a serial row leaves the address and TCP port.
    if (tcp) {
        settings.ipAddress = ipAddress;
        settings.tcpPort = tcpPort;
    } else {
        settings.speedIndex = speedIndex;
        settings.framingIndex = framingIndex;
        settings.protocol = protocol;
    }
    settings.deviceAddress = deviceAddress;
    settings.modified = true;
}
