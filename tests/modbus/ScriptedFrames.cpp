/*
 * Parses what the scripted peers receive and builds their replies in RTU, ASCII or TCP framing.
 * RequestLength finds where a request ends in a growing buffer, and ParseRequest turns it into a
 * SeenRequest. The reply builders put unit, function and data into a PDU, and Frame wraps it for
 * the wire the request came on. A reply therefore keeps its request's framing and TCP transaction
 * id.
 */
#include "ScriptedFrames.h"

#include "modbus/mbus.h"

namespace mbus_test {
namespace {

uint8_t HexValue(char c)
{
    // Clearing bit 0x20 upper-cases a letter, so 'b' and 'B' both give 11.
    return static_cast<uint8_t>(c <= '9' ? c - '0' : (c & ~0x20) - 'A' + 10);
}

uint32_t HexField(const std::string& text, size_t at, size_t digits)
{
    uint32_t v = 0;
    for (size_t i = 0; i < digits; ++i)
        v = (v << 4) | HexValue(text[at + i]);
    return v;
}

std::string ToHex(const std::string& pdu)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : pdu) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Wraps unit + function + data in the request's framing.
std::string Frame(const SeenRequest& request, const std::string& pdu)
{
    switch (request.wire) {
    case Wire::Rtu: {
        std::string out = pdu;
        const uint16_t crc =
            Mbus_Crc16(reinterpret_cast<const uint8_t*>(pdu.data()), static_cast<uint32_t>(pdu.size()));
        // The CRC is appended low byte first.
        out += static_cast<char>(crc & 0xFF);
        out += static_cast<char>(crc >> 8);
        return out;
    }
    case Wire::Ascii: {
        const std::string text = ToHex(pdu);
        const uint8_t lrc = Mbus_Lrc8(text.data(), static_cast<uint32_t>(text.size()));
        // Mbus_Lrc8 is given the hex text, and its result is appended as two more hex digits
        // before CR LF.
        return ":" + text + ToHex(std::string(1, static_cast<char>(lrc))) + "\r\n";
    }
    case Wire::Tcp:
        break;
    }
    // TCP gets a header of transaction id, a zero protocol id and the PDU length, each big-endian.
    // The PDU already starts with the unit, so a read reply of 2 registers counts 1+1+1+4 = 7.
    std::string out;
    out += static_cast<char>(request.transactionId >> 8);
    out += static_cast<char>(request.transactionId & 0xFF);
    out += std::string(2, '\0');
    out += static_cast<char>(pdu.size() >> 8);
    out += static_cast<char>(pdu.size() & 0xFF);
    return out + pdu;
}

std::string Word(uint16_t v)
{
    return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
}

}  // namespace

size_t RequestLength(Wire wire, const std::string& buffer)
{
    switch (wire) {
    case Wire::Rtu:
        // An RTU request is taken as 8 bytes: unit, function, two words and the CRC.
        return buffer.size() >= 8 ? 8 : 0;
    case Wire::Ascii: {
        const size_t end = buffer.find("\r\n");
        return end == std::string::npos ? 0 : end + 2;
    }
    case Wire::Tcp:
        break;
    }
    // For TCP, the 6 header bytes plus unit, function and two words make 12.
    return buffer.size() >= 12 ? 12 : 0;
}

SeenRequest ParseRequest(Wire wire, const std::string& r)
{
    SeenRequest seen;
    seen.wire = wire;
    auto byte = [&r](size_t i) { return static_cast<uint8_t>(r[i]); };
    if (wire == Wire::Ascii) {
        seen.unit = static_cast<uint8_t>(HexField(r, 1, 2));
        seen.function = static_cast<uint8_t>(HexField(r, 3, 2));
        seen.address = static_cast<uint16_t>(HexField(r, 5, 4));
        seen.value = static_cast<uint16_t>(HexField(r, 9, 4));
        return seen;
    }
    const size_t at = wire == Wire::Tcp ? 6 : 0;
    if (wire == Wire::Tcp)
        seen.transactionId = static_cast<uint16_t>((byte(0) << 8) | byte(1));
    seen.unit = byte(at);
    seen.function = byte(at + 1);
    seen.address = static_cast<uint16_t>((byte(at + 2) << 8) | byte(at + 3));
    seen.value = static_cast<uint16_t>((byte(at + 4) << 8) | byte(at + 5));
    return seen;
}

std::string ReadReply(const SeenRequest& request, const std::vector<uint16_t>& values)
{
    std::string pdu{static_cast<char>(request.unit), static_cast<char>(request.function),
                    static_cast<char>(values.size() * 2)};
    for (uint16_t v : values)
        pdu += Word(v);
    return Frame(request, pdu);
}

std::string EchoReply(const SeenRequest& request)
{
    const std::string pdu = std::string{static_cast<char>(request.unit), static_cast<char>(request.function)} +
                            Word(request.address) + Word(request.value);
    return Frame(request, pdu);
}

std::string ExceptionReply(const SeenRequest& request, uint8_t code)
{
    return Frame(request, {static_cast<char>(request.unit), static_cast<char>(request.function | 0x80),
                           static_cast<char>(code)});
}

}  // namespace mbus_test
