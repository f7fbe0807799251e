/*
 * Encodes one read or write request as RTU, ASCII or Modbus TCP bytes. BuildRequest picks the
 * encoder; each encoder writes unit, function, address and value big-endian, then adds a CRC, an
 * LRC with its delimiters, or an MBAP header.
 */
#include "modbus/Request.h"

#include "modbus/Checksum.h"

namespace mbus {
namespace {

uint32_t BuildRtu(const Request& r, uint8_t* out)
{
    // Only the low byte of unit is sent, so 0x101 goes out as 0x01.
    out[0] = static_cast<uint8_t>(r.unit);
    out[1] = r.function;
    out[2] = static_cast<uint8_t>(r.address >> 8);
    out[3] = static_cast<uint8_t>(r.address);
    out[4] = static_cast<uint8_t>(r.value >> 8);
    out[5] = static_cast<uint8_t>(r.value);
    const uint16_t crc = Crc16(out, 6);
    // The CRC goes low byte first, unlike the big-endian fields before it.
    out[6] = static_cast<uint8_t>(crc);
    out[7] = static_cast<uint8_t>(crc >> 8);
    return 8;
}

uint8_t* PutHex(uint8_t* out, uint32_t value, int digits)
{
    // Writes the nibbles of value most significant first, shifting each one down; e.g. 0x1A2B with
    // 4 digits gives "1A2B".
    for (int i = digits - 1; i >= 0; --i)
        *out++ = static_cast<uint8_t>(HexDigit(value >> (4 * i)));
    return out;
}

uint32_t BuildAscii(const Request& r, uint8_t* out)
{
    uint8_t* p = out;
    *p++ = ':';
    p = PutHex(p, r.unit & 0xFFu, 2);
    p = PutHex(p, r.function, 2);
    p = PutHex(p, r.address, 4);
    p = PutHex(p, r.value, 4);
    // The LRC covers the 12 hex characters after the colon and comes before CR LF.
    p = PutHex(p, Lrc8(reinterpret_cast<const char*>(out + 1), 12), 2);
    *p++ = '\r';
    *p++ = '\n';
    // Always 1 + 2 + 2 + 4 + 4 + 2 + 2 = 17 bytes, which is kMaxRequestLength.
    return static_cast<uint32_t>(p - out);
}

uint32_t BuildTcp(const Request& r, uint8_t* out)
{
    out[0] = static_cast<uint8_t>(r.transactionId >> 8);
    out[1] = static_cast<uint8_t>(r.transactionId);
    out[2] = 0;
    out[3] = 0;
    out[4] = 0;
    // Protocol id 0; the length 6 counts the unit, function and four data bytes that follow.
    out[5] = 6;
    out[6] = static_cast<uint8_t>(r.unit);
    out[7] = r.function;
    out[8] = static_cast<uint8_t>(r.address >> 8);
    out[9] = static_cast<uint8_t>(r.address);
    out[10] = static_cast<uint8_t>(r.value >> 8);
    out[11] = static_cast<uint8_t>(r.value);
    return 12;
}

}  // namespace

uint32_t BuildRequest(Framing framing, const Request& request, uint8_t* out)
{
    switch (framing) {
    case Framing::Ascii:
        return BuildAscii(request, out);
    case Framing::Tcp:
        return BuildTcp(request, out);
    case Framing::Rtu:
        break;
    }
    return BuildRtu(request, out);
}

}  // namespace mbus
