/*
 * Takes a traced Modbus frame apart in two steps. An unwrap function for RTU, ASCII or TCP framing
 * reads the unit and checksum state and copies out the body, starting at the function code.
 * ReadBody then reads exceptions, single-register writes and holding-register reads from that
 * body. DecodeFrame marks the frame malformed when either step fails or the body is empty, keeping
 * any fields already set. Unknown framings are treated as RTU.
 */
#include "ui/traffic/FrameDecoder.h"

#include "ui/traffic/ModbusWire.h"

#include <optional>

namespace {

using Bytes = std::vector<uint8_t>;

uint16_t Word(const Bytes& b, size_t at)
{
    // Big-endian: 0x12, 0x34 gives 0x1234.
    return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}

std::optional<uint8_t> HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    return std::nullopt;
}

// Unit and body (function code first) of each framing, with the checksum
// state; false when the frame cannot be taken apart.
bool UnwrapRtu(QByteArrayView in, DecodedFrame& out, Bytes& body)
{
    if (in.size() < ModbusWire::kRtuShortest)
        return false;
    const auto* b = reinterpret_cast<const uint8_t*>(in.data());
    const qsizetype payload = in.size() - ModbusWire::kRtuChecksumLength;
    // The RTU checksum is the last two bytes, low byte first; the body leaves out the unit byte
    // and those two bytes.
    const uint16_t sent = static_cast<uint16_t>(b[payload] | b[payload + 1] << 8);
    out.check =
        Mbus_Crc16(b, static_cast<uint32_t>(payload)) == sent ? DecodedFrame::Check::Good : DecodedFrame::Check::Bad;
    out.unit = b[0];
    body.assign(b + 1, b + payload);
    return true;
}

bool UnwrapAscii(QByteArrayView in, DecodedFrame& out, Bytes& body)
{
    if (in.size() < ModbusWire::kAsciiShortestText + 3 || in[0] != ModbusWire::kAsciiStart ||
        !in.endsWith(QByteArrayView("\r\n")))
        return false;
    // Drops the start character and the CR LF, leaving only hex digit pairs.
    const QByteArrayView text = in.sliced(1, in.size() - 3);
    if (text.size() % 2 != 0)
        return false;
    Bytes bytes;
    uint8_t sum = 0;
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const auto high = HexDigit(text[i]);
        const auto low = HexDigit(text[i + 1]);
        if (!high || !low)
            return false;
        bytes.push_back(static_cast<uint8_t>(*high << 4 | *low));
        sum = static_cast<uint8_t>(sum + bytes.back());
    }
    // The LRC makes the sum of all bytes, itself included, zero.
    out.check = sum == 0 ? DecodedFrame::Check::Good : DecodedFrame::Check::Bad;
    out.unit = bytes[0];
    // The body leaves out the unit byte and the trailing LRC byte.
    body.assign(bytes.begin() + 1, bytes.end() - 1);
    return true;
}

bool UnwrapTcp(QByteArrayView in, DecodedFrame& out, Bytes& body)
{
    if (in.size() <= ModbusWire::kMbapLength)
        return false;
    const auto* b = reinterpret_cast<const uint8_t*>(in.data());
    // The MBAP header holds the transaction id, a protocol id that must be zero, the length, and
    // the unit byte at offset 6.
    out.transactionId = b[0] << 8 | b[1];
    out.unit = b[6];
    const int declared = b[4] << 8 | b[5];
    // The length field counts the unit byte and the body.
    if (b[2] != 0 || b[3] != 0 || declared != in.size() - (ModbusWire::kMbapLength - 1))
        return false;
    body.assign(b + ModbusWire::kMbapLength, b + in.size());
    return true;
}

// Reads the body; false when its length does not fit its function.
bool ReadBody(const Bytes& body, FrameDirection direction, const DecodedFrame* request, DecodedFrame& out)
{
    // The exception bit is stripped, so an exception reply reports the function it answers.
    out.function = body[0] & ~ModbusWire::kExceptionBit;
    out.exception = (body[0] & ModbusWire::kExceptionBit) != 0;
    if (out.exception) {
        if (body.size() >= 2)
            out.exceptionCode = body[1];
        // An exception body must be exactly the function and the code; a longer one keeps its code
        // but is malformed.
        return body.size() == 2;
    }
    const bool addressed = body.size() == ModbusWire::kAddressedBodyLength;
    if (out.function == ModbusWire::kWriteSingle) {
        if (!addressed)
            return false;
        out.firstRegister = Word(body, 1);
        out.registerCount = 1;
        out.values = {Word(body, 3)};
        return true;
    }
    if (out.function != ModbusWire::kReadHolding)
        return true;  // a function this program never uses: nothing more to read
    // A read request carries the first register and the count; the reply instead carries a byte
    // count followed by the values.
    if (direction == FrameDirection::Sent) {
        if (!addressed)
            return false;
        out.firstRegister = Word(body, 1);
        out.registerCount = Word(body, 3);
        return true;
    }
    // The byte count must be even and match the rest of the body: a count of 4 needs a 6-byte body
    // and gives two registers.
    if (body.size() < 2 || body[1] % 2 != 0 || body.size() != 2u + body[1])
        return false;
    for (size_t at = 2; at < body.size(); at += 2)
        out.values.push_back(Word(body, at));
    out.registerCount = static_cast<int>(out.values.size());
    // A reply names no address, so it takes its first register from the request only when that
    // request was a read.
    if (request && request->function == ModbusWire::kReadHolding)
        out.firstRegister = request->firstRegister;
    return true;
}

}  // namespace

DecodedFrame DecodeFrame(QByteArrayView bytes, FrameDirection direction, MBUS_TRACE_FRAMING framing,
                         const DecodedFrame* request)
{
    DecodedFrame out;
    Bytes body;
    bool unwrapped = false;
    switch (framing) {
    case MBUS_TRACE_FRAMING_ASCII:
        unwrapped = UnwrapAscii(bytes, out, body);
        break;
    case MBUS_TRACE_FRAMING_TCP:
        unwrapped = UnwrapTcp(bytes, out, body);
        break;
    case MBUS_TRACE_FRAMING_RTU:
    default:
        unwrapped = UnwrapRtu(bytes, out, body);
        break;
    }
    // The order matters: ReadBody reads body[0], so it runs only after unwrapping succeeded and
    // the body proved non-empty.
    out.malformed = !unwrapped || body.empty() || !ReadBody(body, direction, request, out);
    return out;
}
