#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class AppSettings;
struct DiscoveryRow;

// The connection a row of the discovery list stands for, read back from the
// row's texts: "COM3 [19200-8-E-1 RTU]" or "TCP [192.168.1.20:502]" and the
// unit address. Taking a device over writes it into the settings.
struct DiscoveredConnection
{
    bool tcp = false;
    QString portName;  // "COMn" or the network connection's name
    // Serial rows only.
    int32_t speedIndex = 0;
    int32_t framingIndex = 0;
    int32_t protocol = 0;
    // TCP rows only.
    uint32_t ipAddress = 0;  // first octet in the most significant byte
    uint32_t tcpPort = 0;
    uint32_t deviceAddress = 0;

    // Nothing when the texts are not what a scan writes.
    static std::optional<DiscoveredConnection> FromRow(const DiscoveryRow& row);

    // Writes the port and its line settings (serial) or the address and port
    // (TCP), and the unit address; sets `modified`. Other fields stay.
    void ApplyTo(AppSettings& settings) const;
};
