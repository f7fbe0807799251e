// The traffic monitor's decoder over a table of frames: all three framings,
// the functions the program uses and one it does not, exceptions, wrong
// checksums, and frames cut short or broken, which must come out as
// malformed with what could be read, never as a crash or a made-up value.

#include "TrafficFrames.h"

#include "ui/traffic/FrameDecoder.h"

#include <gtest/gtest.h>

#include <string>

using namespace traffictest;

namespace {

// The decoded fields in one line: "u1 f3 r0+2 [27,20] exc2 tid1 ok", with
// "malformed" at the end when the frame is.
std::string Describe(const DecodedFrame& f)
{
    // Each field is appended only when the decoder set it: unit and function when not negative,
    // and registers when the first register is known or the count is positive. A frame with no
    // unit therefore starts with the space of the next field, which is why the broken cases expect
    // " malformed".
    std::string out;
    if (f.unit >= 0)
        out += "u" + std::to_string(f.unit);
    if (f.function >= 0)
        out += " f" + std::to_string(f.function);
    // An unknown first register prints as "?", so a read reply of two registers decoded without
    // its request gives " r?+2".
    if (f.firstRegister >= 0 || f.registerCount > 0)
        out += " r" + (f.firstRegister >= 0 ? std::to_string(f.firstRegister) : std::string("?")) + "+" +
               std::to_string(f.registerCount);
    if (!f.values.empty()) {
        out += " [";
        for (size_t i = 0; i < f.values.size(); ++i)
            out += (i ? "," : "") + std::to_string(f.values[i]);
        out += "]";
    }
    if (f.exception)
        out += " exc" + std::to_string(f.exceptionCode);
    if (f.transactionId >= 0)
        out += " tid" + std::to_string(f.transactionId);
    // Check None adds nothing, so the TCP expectations end without "ok" or "bad".
    if (f.check != DecodedFrame::Check::None)
        out += f.check == DecodedFrame::Check::Good ? " ok" : " bad";
    if (f.malformed)
        out += " malformed";
    return out;
}

// One decode case: the raw bytes, their framing and direction, whether the earlier read request is
// passed, and the expected Describe line.
struct DecodeCase
{
    const char* name;
    MBUS_TRACE_FRAMING framing;
    FrameDirection direction;
    QByteArray bytes;
    bool withRequest;  // the request read registers 100 and 101
    const char* expected;
};

// Short names keep each case of the table on one line.
constexpr auto RTU = MBUS_TRACE_FRAMING_RTU;
constexpr auto ASCII = MBUS_TRACE_FRAMING_ASCII;
constexpr auto TCP = MBUS_TRACE_FRAMING_TCP;
constexpr auto OUT = FrameDirection::Sent;
constexpr auto IN = FrameDirection::Received;

// Register values are read high byte first, so bytes 0xAB 0xCD give 43981 and 0x41 0x42 give
// 16706. The hand-built RTU and ASCII requests carry their checksum literally, and their
// wrong-checksum twins change only the last byte or digit. Cut cases trim a well-formed frame with
// left, chopped or mid.
const DecodeCase kCases[] = {
    // RTU
    {"RtuReadRequest", RTU, OUT, Bytes({1, 3, 0, 0, 0, 2, 0xC4, 0x0B}), false, "u1 f3 r0+2 ok"},
    {"RtuReadReply", RTU, IN, Rtu({1, 3, 4, 0, 27, 0, 20}), true, "u1 f3 r100+2 [27,20] ok"},
    {"RtuReadReplyWithoutItsRequest", RTU, IN, Rtu({1, 3, 4, 0, 27, 0, 20}), false, "u1 f3 r?+2 [27,20] ok"},
    {"RtuEmptyReadReply", RTU, IN, Rtu({1, 3, 0}), true, "u1 f3 r100+0 ok"},
    {"RtuWriteRequest", RTU, OUT, Rtu({7, 6, 0, 50, 0xAB, 0xCD}), false, "u7 f6 r50+1 [43981] ok"},
    {"RtuWriteEcho", RTU, IN, Rtu({7, 6, 0, 50, 0xAB, 0xCD}), false, "u7 f6 r50+1 [43981] ok"},
    {"RtuException", RTU, IN, Rtu({1, 0x83, 2}), true, "u1 f3 exc2 ok"},
    {"RtuWrongChecksum", RTU, OUT, Bytes({1, 3, 0, 0, 0, 2, 0xC4, 0x0C}), false, "u1 f3 r0+2 bad"},
    {"RtuFunctionThisProgramDoesNotUse", RTU, IN, Rtu({1, 0x2B, 0x0E, 1}), false, "u1 f43 ok"},
    {"RtuReplyWhoseByteCountLies", RTU, IN, Rtu({1, 3, 6, 0, 27, 0, 20}), true, "u1 f3 ok malformed"},
    {"RtuReplyWithAnOddByteCount", RTU, IN, Rtu({1, 3, 3, 0, 27, 0}), true, "u1 f3 ok malformed"},
    {"RtuWriteCutShort", RTU, OUT, Rtu({1, 6, 0, 50}), false, "u1 f6 ok malformed"},
    {"RtuExceptionWithAByteTooMany", RTU, IN, Rtu({1, 0x83, 2, 0}), true, "u1 f3 exc2 ok malformed"},
    {"RtuOnlyUnitAndChecksum", RTU, IN, Rtu({1, 3}).left(3), false, " malformed"},
    {"RtuThreeBytes", RTU, IN, Bytes({1, 3, 4}), false, " malformed"},
    {"RtuNothing", RTU, IN, QByteArray(), false, " malformed"},
    // ASCII
    {"AsciiReadRequest", ASCII, OUT, QByteArray(":010300000002FA\r\n"), false, "u1 f3 r0+2 ok"},
    {"AsciiReadReply", ASCII, IN, Ascii({1, 3, 4, 0, 27, 0, 20}), true, "u1 f3 r100+2 [27,20] ok"},
    {"AsciiLowerCaseHex", ASCII, IN, Ascii({1, 3, 4, 0, 27, 0, 20}).toLower(), true, "u1 f3 r100+2 [27,20] ok"},
    {"AsciiWriteRequest", ASCII, OUT, Ascii({7, 6, 0, 51, 0x41, 0x42}), false, "u7 f6 r51+1 [16706] ok"},
    {"AsciiException", ASCII, IN, Ascii({1, 0x86, 3}), false, "u1 f6 exc3 ok"},
    {"AsciiWrongLrc", ASCII, OUT, QByteArray(":010300000002FB\r\n"), false, "u1 f3 r0+2 bad"},
    {"AsciiWithoutCrLf", ASCII, IN, Ascii({1, 3, 4, 0, 27, 0, 20}).chopped(2), true, " malformed"},
    {"AsciiWithoutColon", ASCII, IN, Ascii({1, 3, 4, 0, 27, 0, 20}).mid(1), true, " malformed"},
    {"AsciiOddNumberOfDigits", ASCII, IN, QByteArray(":0103040\r\n"), false, " malformed"},
    {"AsciiNotHex", ASCII, IN, QByteArray(":01G3000000021A\r\n"), false, " malformed"},
    {"AsciiTooShort", ASCII, IN, QByteArray(":01\r\n"), false, " malformed"},
    {"AsciiNoise", ASCII, IN, QByteArray("\xFF\x00zz", 4), false, " malformed"},
    // TCP
    {"TcpReadRequest", TCP, OUT, Tcp(1, {1, 3, 0, 0, 0, 2}), false, "u1 f3 r0+2 tid1"},
    {"TcpReadReply", TCP, IN, Tcp(0xFFFF, {1, 3, 4, 0, 27, 0, 20}), true, "u1 f3 r100+2 [27,20] tid65535"},
    {"TcpWriteEcho", TCP, IN, Tcp(9, {7, 6, 0, 50, 0, 1}), false, "u7 f6 r50+1 [1] tid9"},
    {"TcpException", TCP, IN, Tcp(2, {1, 0x83, 2}), true, "u1 f3 exc2 tid2"},
    {"TcpLengthFieldTooLong", TCP, IN, Tcp(2, {1, 3, 4, 0, 27, 0, 20}).chopped(1), true, "u1 tid2 malformed"},
    {"TcpProtocolIdNotZero", TCP, IN, Bytes({0, 1, 0, 1, 0, 3, 1, 0x83, 2}), true, "u1 tid1 malformed"},
    {"TcpHeaderOnly", TCP, IN, Bytes({0, 1, 0, 0, 0, 1, 1}), false, " malformed"},
    {"TcpFunctionThisProgramDoesNotUse", TCP, IN, Tcp(3, {1, 0x11}), false, "u1 f17 tid3"},
};

// Prints the case by name in failure messages.
void PrintTo(const DecodeCase& c, std::ostream* out)
{
    *out << c.name;
}

class FrameDecoding : public testing::TestWithParam<DecodeCase>
{};

// The request stands for an earlier read of registers 100 and 101 and is passed only when
// withRequest is set. A read reply then takes its first register from it, as in "r100+2".
TEST_P(FrameDecoding, ReadsWhatTheFrameSays)
{
    const DecodeCase& c = GetParam();
    DecodedFrame request;
    request.function = 3;
    request.firstRegister = 100;
    request.registerCount = 2;
    const DecodedFrame decoded = DecodeFrame(c.bytes, c.direction, c.framing, c.withRequest ? &request : nullptr);
    EXPECT_EQ(Describe(decoded), c.expected);
}

// Case names are used as they stand, so each must already be a valid test name.
INSTANTIATE_TEST_SUITE_P(Frames, FrameDecoding, testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A write's request does not lend its registers to a read reply that follows
// it by mistake.
TEST(FrameDecodingContext, ReadReplyTakesRegistersOnlyFromAReadRequest)
{
    // A write of register 50 by function 6, passed where a read reply's request would be.
    DecodedFrame write;
    write.function = 6;
    write.firstRegister = 50;
    write.registerCount = 1;
    // The reply reads one register that holds 5.
    const DecodedFrame decoded = DecodeFrame(Rtu({1, 3, 2, 0, 5}), FrameDirection::Received, RTU, &write);
    // The first register stays unknown while the value is still decoded.
    EXPECT_EQ(decoded.firstRegister, -1);
    EXPECT_EQ(decoded.values, std::vector<uint16_t>{5});
}

}  // namespace
