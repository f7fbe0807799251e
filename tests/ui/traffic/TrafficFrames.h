/*
 * Builds test frames from plain integers, with each framing helper adding what that framing puts
 * around the body, and Event wraps bytes with a trace kind, result and time into a sink frame.
 */
#pragma once

// Frames for the traffic monitor's tests, built from their bytes the way
// each framing wraps them.

#include "link/TraceSink.h"
#include "modbus/mbus.h"

#include <QByteArray>

#include <cstdint>
#include <initializer_list>

namespace traffictest {

inline QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out += char(b);
    return out;
}

inline QByteArray Rtu(std::initializer_list<int> body)
{
    QByteArray out = Bytes(body);
    const uint16_t crc = Mbus_Crc16(reinterpret_cast<const uint8_t*>(out.constData()), uint32_t(out.size()));
    // The CRC goes low byte first.
    return out + char(crc & 0xFF) + char(crc >> 8);
}

inline QByteArray Ascii(std::initializer_list<int> body)
{
    const QByteArray text = Bytes(body).toHex().toUpper();
    const uint8_t lrc = Mbus_Lrc8(text.constData(), uint32_t(text.size()));
    return ':' + text + QByteArray(1, char(lrc)).toHex().toUpper() + "\r\n";
}

inline QByteArray Tcp(int transaction, std::initializer_list<int> body)
{
    const QByteArray rest = Bytes(body);
    // The header is the transaction id high byte first, two zero bytes, then the body length, so
    // Tcp(1, {1, 3, 0, 0, 0, 2}) starts 00 01 00 00 00 06.
    return Bytes({transaction >> 8, transaction & 0xFF, 0, 0, int(rest.size()) >> 8, int(rest.size()) & 0xFF}) + rest;
}

inline TraceSink::Frame Event(MBUS_TRACE_KIND kind, int32_t result, uint64_t timeUs, QByteArray bytes,
                              MBUS_TRACE_FRAMING framing = MBUS_TRACE_FRAMING_RTU)
{
    return {kind, framing, result, timeUs, std::move(bytes)};
}

}  // namespace traffictest
