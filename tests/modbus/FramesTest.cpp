// Checksums, request layouts and the three reply assemblers, fed with byte
// streams in chunks the way a port or socket delivers them.

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "modbus/Checksum.h"
#include "modbus/FramingAssembler.h"
#include "modbus/Request.h"
#include "modbus/mbus.h"

namespace mbus {
namespace {

using Bytes = std::string;

// Each int keeps only its low 8 bits as one char, so frames can be written as plain byte lists.
Bytes B(std::initializer_list<int> bytes)
{
    Bytes out;
    for (int b : bytes)
        out += static_cast<char>(b);
    return out;
}

// The CRC is appended low byte first: for 01 03 00 00 00 02 the CRC 0x0BC4 becomes C4 0B, as the
// RTU read layout below expects.
Bytes WithCrc(Bytes frame)
{
    const uint16_t crc = Crc16(reinterpret_cast<const uint8_t*>(frame.data()), static_cast<uint32_t>(frame.size()));
    frame += static_cast<char>(crc & 0xFF);
    frame += static_cast<char>(crc >> 8);
    return frame;
}

// ":" text LRC CR LF, with the LRC computed over the text.
Bytes AsciiFrame(const std::string& text)
{
    // The LRC is written as two hex digits, high nibble first, so an LRC of 0xFA ends the text in
    // "FA" as in the ASCII layout case.
    const uint8_t lrc = Lrc8(text.data(), static_cast<uint32_t>(text.size()));
    return ":" + text + HexDigit(lrc >> 4) + HexDigit(lrc) + "\r\n";
}

TEST(Checksums, KnownValues)
{
    const Bytes request = B({0x01, 0x03, 0x00, 0x00, 0x00, 0x02});
    EXPECT_EQ(Mbus_Crc16(reinterpret_cast<const uint8_t*>(request.data()), 6), 0x0BC4);
    // The catalogued check value of CRC-16/MODBUS.
    EXPECT_EQ(Mbus_Crc16(reinterpret_cast<const uint8_t*>("123456789"), 9), 0x4B37);

    struct LrcCase
    {
        const char* text;
        uint32_t length;
        uint8_t lrc;
    };
    // The expected values are the two's complement of the sum of the hex pairs: 01+03 is 04,
    // giving FC; F7+03+0A is 104, whose low byte 04 also gives FC; "ab" and "AB" show that hex
    // case does not matter.
    const LrcCase cases[] = {
        {"0103", 4, 0xFC},          {"01030", 5, 0xFC},  // odd last character ignored
        {"F7030000000A", 12, 0xFC}, {"ab", 2, 0x55},    {"AB", 2, 0x55}, {"010300000002", 12, 0xFA},
    };
    for (const LrcCase& c : cases)
        EXPECT_EQ(Mbus_Lrc8(c.text, c.length), c.lrc) << c.text;
}

// Characters outside 0-9, A-F and a-f still map to some nibble instead of failing; these cases
// record the values they get now, so any change to the decoding is noticed.
TEST(Checksums, HexDecodingIsLenient)
{
    struct NibbleCase
    {
        char c;
        uint8_t nibble;
    };
    const NibbleCase cases[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'F', 15}, {'a', 10},   {'f', 15},
                                {'G', 0}, {'g', 0}, {' ', 9},  {'Z', 3},  {'\xFF', 15}};
    for (const NibbleCase& c : cases)
        EXPECT_EQ(HexNibble(c.c), c.nibble) << static_cast<int>(c.c);
}

// Requests list unit, function, register and value or count, and for TCP a fifth field that
// becomes the first two header bytes; units above 255 keep only their low byte, so 257 is sent as
// 01 and 300 as 2C.
TEST(Requests, Layouts)
{
    struct RequestCase
    {
        Framing framing;
        Request request;
        Bytes expected;
    };
    const RequestCase cases[] = {
        {Framing::Rtu, {1, kReadHolding, 0, 2}, B({0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B})},
        {Framing::Rtu, {0x11, kWriteSingle, 1, 3}, B({0x11, 0x06, 0x00, 0x01, 0x00, 0x03, 0x9A, 0x9B})},
        {Framing::Rtu, {256 + 1, kReadHolding, 0, 2}, B({0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B})},
        {Framing::Ascii, {1, kReadHolding, 0, 2}, ":010300000002FA\r\n"},
        {Framing::Ascii, {0xF7, kWriteSingle, 0xABCD, 0x12EF}, AsciiFrame("F706ABCD12EF")},
        {Framing::Tcp,
         {1, kReadHolding, 0x0102, 8, 0xA0B0},
         B({0xA0, 0xB0, 0, 0, 0, 6, 0x01, 0x03, 0x01, 0x02, 0x00, 0x08})},
        {Framing::Tcp, {300, kWriteSingle, 50, 0xFFFF, 1}, B({0, 1, 0, 0, 0, 6, 0x2C, 0x06, 0, 50, 0xFF, 0xFF})},
    };
    for (const RequestCase& c : cases) {
        uint8_t out[kMaxRequestLength] = {};
        // BuildRequest returns how many bytes it wrote, and only those are compared, so bytes left
        // in out past the frame are not checked.
        const uint32_t length = BuildRequest(c.framing, c.request, out);
        EXPECT_EQ(Bytes(reinterpret_cast<char*>(out), length), c.expected);
    }
}

struct AssemblerCase
{
    const char* name;
    Framing framing;
    Request request;
    // Registers the reply target may take; values holds 64, so a larger capacity only works where
    // the reply itself is short.
    uint32_t capacity;
    std::vector<Bytes> chunks;          // arrive one after another
    std::optional<int32_t> result;      // nothing: still incomplete after the last chunk
    std::vector<uint16_t> registers{};  // stored on success
    uint32_t exception = 0;             // last exception code afterwards
};

// gtest uses this to print a parameter, so a failing case shows its framing and name instead of
// the struct's raw bytes.
void PrintTo(const AssemblerCase& c, std::ostream* os)
{
    *os << (c.framing == Framing::Rtu ? "RTU " : c.framing == Framing::Ascii ? "ASCII " : "TCP ") << c.name;
}

// Splits a frame into one-byte chunks so the assembler is fed every prefix of it in turn.
std::vector<Bytes> OneByOne(const Bytes& frame)
{
    std::vector<Bytes> out;
    for (char c : frame)
        out.emplace_back(1, c);
    return out;
}

class Assemblers : public testing::TestWithParam<AssemblerCase>
{};

// Feed always gets the whole stream received so far, not just the new chunk, and returns nothing
// while it needs more bytes. A verdict before the last chunk fails the case, so every listed chunk
// must be needed; cases whose tail should be ignored put it in the same chunk as the reply.
TEST_P(Assemblers, JudgeTheStream)
{
    const AssemblerCase& c = GetParam();
    uint16_t values[64] = {};
    std::atomic<uint32_t> lastException{0};
    FramingAssembler assembler(c.framing, c.request, ReplyTarget(values, c.capacity, lastException));

    Bytes stream;
    std::optional<int32_t> result;
    for (size_t i = 0; i < c.chunks.size(); ++i) {
        ASSERT_FALSE(result) << "decided before chunk " << i;
        stream += c.chunks[i];
        result = assembler->Feed(reinterpret_cast<const uint8_t*>(stream.data()), static_cast<uint32_t>(stream.size()));
    }
    EXPECT_EQ(result, c.result);
    for (size_t k = 0; k < c.registers.size(); ++k)
        EXPECT_EQ(values[k], c.registers[k]) << "register " << k;
    // Checked even when zero, so a case without an exception also proves that no code was
    // recorded.
    EXPECT_EQ(lastException.load(), c.exception);
}

// kRtuRead serves the ASCII cases too; the TCP requests carry transaction ids 5 and 7, which
// matching replies repeat in their first two bytes.
const Request kRtuRead{1, kReadHolding, 0, 2};
const Request kWrite{1, kWriteSingle, 0x0010, 0x1234};
const Request kTcpRead{1, kReadHolding, 0, 2, 5};
const Request kTcpWrite{1, kWriteSingle, 0x0010, 0x1234, 7};

// Carries the registers 0x000A and 0x0102, the 10 and 258 that successful reads expect; the TCP
// header's length of 7 counts unit, function, byte count and four data bytes.
const Bytes kRtuReply = WithCrc(B({0x01, 0x03, 0x04, 0x00, 0x0A, 0x01, 0x02}));
const Bytes kAsciiReply = AsciiFrame("010304000A0102");
const Bytes kTcpReply = B({0, 5, 0, 0, 0, 7, 1, 3, 4, 0x00, 0x0A, 0x01, 0x02});

// Flips the lowest bit of one byte; index 7 of kRtuReply is its first CRC byte, as is index 3 of
// the three-byte exception frame.
Bytes Corrupt(Bytes frame, size_t at)
{
    frame[at] = static_cast<char>(frame[at] ^ 0x01);
    return frame;
}

// A unit-2 reply with a count of 4 needs 9 bytes, so after 4 it stays undecided and is rejected
// only once complete. A bad CRC wins over an exception and leaves no code recorded, while a good
// one stores code 2. Unit 257 is sent as 01, yet a reply from unit 1 is still rejected. Writes
// store nothing, hence capacity 0, and yield 1 only when register and value are echoed.
INSTANTIATE_TEST_SUITE_P(
    Rtu, Assemblers,
    testing::Values(
        AssemblerCase{"Whole", Framing::Rtu, kRtuRead, 64, {kRtuReply}, 2, {10, 258}},
        AssemblerCase{"ByteByByte", Framing::Rtu, kRtuRead, 64, OneByOne(kRtuReply), 2, {10, 258}},
        AssemblerCase{"TrailingBytesIgnored", Framing::Rtu, kRtuRead, 64, {kRtuReply + "xyz"}, 2, {10, 258}},
        AssemblerCase{"LastCrcByteMissing", Framing::Rtu, kRtuRead, 64, {kRtuReply.substr(0, 8)}, std::nullopt},
        AssemblerCase{"FourBytesOfOtherUnit", Framing::Rtu, kRtuRead, 64, {B({2, 3, 4, 0})}, std::nullopt},
        AssemblerCase{"OtherUnit", Framing::Rtu, kRtuRead, 64, {WithCrc(B({2, 3, 2, 0, 1}))}, MBUS_E_BAD_REPLY},
        AssemblerCase{"OtherFunction", Framing::Rtu, kRtuRead, 64, {WithCrc(B({1, 4, 2, 0, 1}))}, MBUS_E_BAD_REPLY},
        AssemblerCase{"Exception", Framing::Rtu, kRtuRead, 64, {WithCrc(B({1, 0x83, 2}))}, MBUS_E_EXCEPTION, {}, 2},
        AssemblerCase{
            "ExceptionWithBadCrc", Framing::Rtu, kRtuRead, 64, {Corrupt(WithCrc(B({1, 0x83, 2})), 3)}, MBUS_E_CHECKSUM},
        AssemblerCase{"BadCrc", Framing::Rtu, kRtuRead, 64, {Corrupt(kRtuReply, 7)}, MBUS_E_CHECKSUM},
        AssemblerCase{"OneRegisterFitsCapacityOne",
                      Framing::Rtu,
                      {1, kReadHolding, 0, 1},
                      1,
                      {WithCrc(B({1, 3, 2, 0xBE, 0xEF}))},
                      1,
                      {0xBEEF}},
        AssemblerCase{"MoreThanCapacity", Framing::Rtu, kRtuRead, 1, {kRtuReply}, MBUS_E_CAPACITY},
        // Twice this capacity does not fit 32 bits; the check must not wrap.
        AssemblerCase{"HugeCapacity", Framing::Rtu, kRtuRead, 0x80000000u, {kRtuReply}, 2, {10, 258}},
        AssemblerCase{"NoData", Framing::Rtu, kRtuRead, 64, {WithCrc(B({1, 3, 0}))}, 0},
        AssemblerCase{
            "UnitAbove255NeverMatches", Framing::Rtu, {257, kReadHolding, 0, 2}, 64, {kRtuReply}, MBUS_E_BAD_REPLY},
        AssemblerCase{"WriteEchoed", Framing::Rtu, kWrite, 0, {WithCrc(B({1, 6, 0, 0x10, 0x12, 0x34}))}, 1},
        AssemblerCase{
            "WriteOtherValue", Framing::Rtu, kWrite, 0, {WithCrc(B({1, 6, 0, 0x10, 0x12, 0x35}))}, MBUS_E_ECHO},
        AssemblerCase{
            "WriteOtherRegister", Framing::Rtu, kWrite, 0, {WithCrc(B({1, 6, 0, 0x11, 0x12, 0x34}))}, MBUS_E_ECHO}),
    [](const auto& param) { return std::string(param.param.name); });

// Bytes before a colon are dropped, a new colon restarts the frame, a CR followed by anything but
// LF drops it, and a complete frame too short to judge is skipped. Since CR LF ends the frame, a
// byte count that disagrees with the text's length is rejected rather than awaited. The reply's
// own count decides what is stored: kRtuRead asks for two registers, and the one-register reply
// yields 1.
INSTANTIATE_TEST_SUITE_P(
    Ascii, Assemblers,
    testing::Values(
        AssemblerCase{"Whole", Framing::Ascii, kRtuRead, 64, {kAsciiReply}, 2, {10, 258}},
        AssemblerCase{"CharByChar", Framing::Ascii, kRtuRead, 64, OneByOne(kAsciiReply), 2, {10, 258}},
        AssemblerCase{"LowerCaseHex", Framing::Ascii, kRtuRead, 64, {AsciiFrame("010304000a0102")}, 2, {10, 258}},
        AssemblerCase{"NoiseBeforeColon",
                      Framing::Ascii,
                      kRtuRead,
                      64,
                      {B({0, 'z', 'z', '\r', '\n'}), kAsciiReply},
                      2,
                      {10, 258}},
        AssemblerCase{"ColonRestartsFrame", Framing::Ascii, kRtuRead, 64, {":0103" + kAsciiReply}, 2, {10, 258}},
        AssemblerCase{"ShortFrameThenReply", Framing::Ascii, kRtuRead, 64, {":0103\r\n" + kAsciiReply}, 2, {10, 258}},
        AssemblerCase{"ShortFrameOnly", Framing::Ascii, kRtuRead, 64, {":01\r\n"}, std::nullopt},
        AssemblerCase{"NoLineFeedYet",
                      Framing::Ascii,
                      kRtuRead,
                      64,
                      {kAsciiReply.substr(0, kAsciiReply.size() - 1)},
                      std::nullopt},
        AssemblerCase{"CrWithoutLfDropsFrame",
                      Framing::Ascii,
                      kRtuRead,
                      64,
                      {kAsciiReply.substr(0, kAsciiReply.size() - 1) + "x\n"},
                      std::nullopt},
        AssemblerCase{"BadLrc", Framing::Ascii, kRtuRead, 64, {":010304000A0102FF\r\n"}, MBUS_E_CHECKSUM},
        AssemblerCase{"Exception", Framing::Ascii, kRtuRead, 64, {AsciiFrame("018302")}, MBUS_E_EXCEPTION, {}, 2},
        AssemblerCase{
            "ExceptionOfWrongLength", Framing::Ascii, kRtuRead, 64, {AsciiFrame("01830200")}, MBUS_E_BAD_REPLY},
        AssemblerCase{"OtherUnit", Framing::Ascii, kRtuRead, 64, {AsciiFrame("020304000A0102")}, MBUS_E_BAD_REPLY},
        AssemblerCase{"OtherFunction", Framing::Ascii, kRtuRead, 64, {AsciiFrame("010404000A0102")}, MBUS_E_BAD_REPLY},
        AssemblerCase{
            "ByteCountDisagreesWithLength", Framing::Ascii, kRtuRead, 64, {AsciiFrame("010304000A")}, MBUS_E_BAD_REPLY},
        AssemblerCase{"MoreThanCapacity", Framing::Ascii, kRtuRead, 1, {kAsciiReply}, MBUS_E_CAPACITY},
        AssemblerCase{
            "OneRegisterFitsCapacityOne", Framing::Ascii, kRtuRead, 1, {AsciiFrame("0103020102")}, 1, {0x0102}},
        AssemblerCase{"WriteEchoed", Framing::Ascii, kWrite, 0, {AsciiFrame("010600101234")}, 1},
        AssemblerCase{"WriteOtherValue", Framing::Ascii, kWrite, 0, {AsciiFrame("010600101235")}, MBUS_E_ECHO},
        AssemblerCase{"WriteTooLong", Framing::Ascii, kWrite, 0, {AsciiFrame("01060010123400")}, MBUS_E_BAD_REPLY}),
    [](const auto& param) { return std::string(param.param.name); });

// A reply with another transaction id or a nonzero protocol id is skipped and the next frame is
// read, while a matching id from another unit is rejected. The header length bounds the frame: a
// byte count of 200 inside a length of 3, or a write frame of length 2, is a bad reply rather than
// a wait for more bytes.
INSTANTIATE_TEST_SUITE_P(
    Tcp, Assemblers,
    testing::Values(
        AssemblerCase{"Whole", Framing::Tcp, kTcpRead, 64, {kTcpReply}, 2, {10, 258}},
        AssemblerCase{"ByteByByte", Framing::Tcp, kTcpRead, 64, OneByOne(kTcpReply), 2, {10, 258}},
        AssemblerCase{"StaleReplySkipped",
                      Framing::Tcp,
                      kTcpRead,
                      64,
                      {B({0, 4, 0, 0, 0, 7, 1, 3, 4, 9, 9, 9, 9}), kTcpReply},
                      2,
                      {10, 258}},
        AssemblerCase{"OtherProtocolSkipped",
                      Framing::Tcp,
                      kTcpRead,
                      64,
                      {B({0, 5, 0, 1, 0, 3, 1, 3, 0}) + kTcpReply},
                      2,
                      {10, 258}},
        AssemblerCase{
            "OnlyStaleReply", Framing::Tcp, kTcpRead, 64, {B({0, 4, 0, 0, 0, 7, 1, 3, 4, 9, 9, 9, 9})}, std::nullopt},
        AssemblerCase{
            "OtherUnit", Framing::Tcp, kTcpRead, 64, {B({0, 5, 0, 0, 0, 7, 2, 3, 4, 0, 10, 1, 2})}, MBUS_E_BAD_REPLY},
        AssemblerCase{
            "Exception", Framing::Tcp, kTcpRead, 64, {B({0, 5, 0, 0, 0, 3, 1, 0x83, 2})}, MBUS_E_EXCEPTION, {}, 2},
        AssemblerCase{"MoreThanCapacity", Framing::Tcp, kTcpRead, 1, {kTcpReply}, MBUS_E_CAPACITY},
        AssemblerCase{"OneRegisterFitsCapacityOne",
                      Framing::Tcp,
                      kTcpRead,
                      1,
                      {B({0, 5, 0, 0, 0, 5, 1, 3, 2, 7, 8})},
                      1,
                      {0x0708}},
        AssemblerCase{
            "ByteCountBeyondFrame", Framing::Tcp, kTcpRead, 64, {B({0, 5, 0, 0, 0, 3, 1, 3, 200})}, MBUS_E_BAD_REPLY},
        AssemblerCase{"WriteEchoed", Framing::Tcp, kTcpWrite, 0, {B({0, 7, 0, 0, 0, 6, 1, 6, 0, 0x10, 0x12, 0x34})}, 1},
        AssemblerCase{"WriteOtherValue",
                      Framing::Tcp,
                      kTcpWrite,
                      0,
                      {B({0, 7, 0, 0, 0, 6, 1, 6, 0, 0x10, 0x12, 0x35})},
                      MBUS_E_ECHO},
        AssemblerCase{
            "WriteFrameTooShort", Framing::Tcp, kTcpWrite, 0, {B({0, 7, 0, 0, 0, 2, 1, 6})}, MBUS_E_BAD_REPLY}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace mbus
