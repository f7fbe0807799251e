/*
 * Tests the three framings that cut simulator requests out of received bytes and build reply
 * frames. Feed appends bytes, and Take returns one complete request with its unit and PDU, or
 * nothing yet. RTU frames are judged by a CRC, and Take is told whether the line has paused. ASCII
 * frames are colon-started hex lines with an LRC. TCP frames are cut by their header length.
 * Encode builds the reply, and for RTU and ASCII a flag gives it a broken checksum.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modbus/mbus.h"
#include "tools/sim/AsciiFraming.h"
#include "tools/sim/RtuFraming.h"
#include "tools/sim/TcpFraming.h"

namespace tk3x0sim::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Appends the CRC low byte first, as RTU frames carry it, so the tests never hard-code a checksum.
Bytes WithCrc(Bytes frame)
{
    const uint16_t crc = Mbus_Crc16(frame.data(), static_cast<uint32_t>(frame.size()));
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    return frame;
}

Bytes Text(const std::string& text)
{
    return {text.begin(), text.end()};
}

// A read is unit, function, four bytes and a two-byte CRC, eight bytes in all. Five bytes yield
// nothing. Once all eight are there, Take returns the request even without a pause.
TEST(RtuFraming, ReadRequestIsTakenAsSoonAsItsEightBytesAreThere)
{
    RtuFraming framing;
    const Bytes request = WithCrc({0x11, 3, 0, 100, 0, 4});
    framing.Feed({request.data(), 5});
    EXPECT_FALSE(framing.Take(false));
    framing.Feed({request.data() + 5, 3});
    const auto taken = framing.Take(false);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->unit, 0x11);
    EXPECT_EQ(taken->pdu, (Bytes{3, 0, 100, 0, 4}));
    EXPECT_FALSE(framing.Pending());
}

// Take's argument says whether the line has paused. Frames of other functions, and broken bytes,
// are only settled at the pause, and Pending is false afterwards either way.
TEST(RtuFraming, FramesAreJudgedByTheirChecksumOnceTheLinePauses)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool request;
    };
    Bytes badCrc = WithCrc({1, 6, 0, 50, 0x37, 0xB6});
    badCrc.back() ^= 1;
    const Case cases[] = {
        {"write", WithCrc({1, 6, 0, 50, 0x37, 0xB6}), true},
        {"other function", WithCrc({1, 0x10, 0, 100, 0, 1, 2, 0, 7}), true},
        {"wrong CRC", badCrc, false},
        {"too short", {1, 3, 0}, false},
        {"noise", {0xFF, 0x00, 0x13, 0x55, 0xAA, 0x01, 0x02, 0x03, 0x04}, false},
    };
    for (const auto& c : cases) {
        RtuFraming framing;
        framing.Feed(c.bytes);
        // A frame that is not a request must not be accepted before the pause.
        if (!c.request) {
            EXPECT_FALSE(framing.Take(false)) << c.what;
        }
        EXPECT_EQ(framing.Take(true).has_value(), c.request) << c.what;
        EXPECT_FALSE(framing.Pending()) << c.what << ": the pause ends the frame either way";
    }
}

// Both frames are fixed-length, so each is taken from the burst without waiting for a pause.
TEST(RtuFraming, TwoRequestsInOneBurstAreBothTaken)
{
    RtuFraming framing;
    Bytes burst = WithCrc({1, 3, 0, 0, 0, 2});
    const Bytes second = WithCrc({2, 6, 0, 104, 0, 30});
    burst.insert(burst.end(), second.begin(), second.end());
    framing.Feed(burst);
    ASSERT_TRUE(framing.Take(false));
    const auto next = framing.Take(false);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->unit, 2);
}

// The broken reply keeps the length and all bytes but the last two.
TEST(RtuFraming, ReplyCarriesItsCrcLowByteFirstOrABrokenOne)
{
    const Bytes pdu{3, 4, 0, 27, 0, 20};
    const Bytes good = RtuFraming::Encode(1, pdu, false);
    EXPECT_EQ(good, WithCrc({1, 3, 4, 0, 27, 0, 20}));
    const Bytes broken = RtuFraming::Encode(1, pdu, true);
    ASSERT_EQ(broken.size(), good.size());
    EXPECT_TRUE(std::equal(good.begin(), good.end() - 2, broken.begin()));
    EXPECT_NE(Bytes(good.end() - 2, good.end()), Bytes(broken.end() - 2, broken.end()));
}

// Characters are fed one at a time. Hex may be lower case, a colon restarts the frame, and a frame
// needs both CR and LF. A frame with a wrong LRC, a non-hex digit or an odd digit count yields
// nothing.
TEST(AsciiFraming, RequestsAreFoundInTheCharacterStream)
{
    struct Case
    {
        const char* what;
        std::string text;
        int requests;
    };
    const Case cases[] = {
        {"read", ":010300000002FA\r\n", 1},
        {"lower case", ":010300000002fa\r\n", 1},
        {"noise first", "xx\r\n\n:010300000002FA\r\n", 1},
        {"restart at colon", ":0103:010300000002FA\r\n", 1},
        {"wrong LRC", ":010300000002FB\r\n", 0},
        {"not hexadecimal", ":01030000000GFA\r\n", 0},
        {"odd length", ":010300000002F\r\n", 0},
        {"no LF", ":010300000002FA\r", 0},
        {"LF without CR", ":010300000002FA\n", 0},
        {"two frames", ":010300000002FA\r\n:010300000002FA\r\n", 2},
    };
    for (const auto& c : cases) {
        AsciiFraming framing;
        for (const char ch : c.text)
            framing.Feed(Bytes{static_cast<uint8_t>(ch)});
        int found = 0;
        while (auto request = framing.Take()) {
            EXPECT_EQ(request->unit, 1) << c.what;
            EXPECT_EQ(request->pdu, (Bytes{3, 0, 0, 0, 2})) << c.what;
            ++found;
        }
        EXPECT_EQ(found, c.requests) << c.what;
    }
}

// The bytes 01 03 04 00 1B 00 14 sum to 55, which is 0x37. Its two's complement is 0xC9, and the
// broken reply adds one to get 0xCA.
TEST(AsciiFraming, ReplyIsUpperCaseHexWithLrc)
{
    EXPECT_EQ(AsciiFraming::Encode(1, Bytes{3, 4, 0, 27, 0, 20}, false), Text(":010304001B0014C9\r\n"));
    EXPECT_EQ(AsciiFraming::Encode(1, Bytes{3, 4, 0, 27, 0, 20}, true), Text(":010304001B0014CA\r\n"));
}

// The header holds the transaction, the protocol id and a length counting unit and PDU (6 = 1 +
// 5). A frame with a nonzero protocol id is dropped. The second request, with 9 of its 12 bytes
// present, waits until the rest is fed.
TEST(TcpFraming, RequestsAreCutFromTheStreamByTheirHeader)
{
    TcpFraming framing;
    const Bytes first{0x12, 0x34, 0, 0, 0, 6, 1, 3, 0, 0, 0, 2};
    const Bytes foreign{0, 1, 0, 7, 0, 6, 1, 3, 0, 0, 0, 2};  // another protocol id
    const Bytes second{0, 2, 0, 0, 0, 6, 9, 6, 0, 50, 0x37, 0xB6};
    Bytes stream = first;
    stream.insert(stream.end(), foreign.begin(), foreign.end());
    stream.insert(stream.end(), second.begin(), second.begin() + 9);
    framing.Feed(stream);

    auto request = framing.Take();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->transaction, 0x1234);
    EXPECT_EQ(request->unit, 1);
    EXPECT_EQ(request->pdu, (Bytes{3, 0, 0, 0, 2}));
    EXPECT_FALSE(framing.Take()) << "the rest of the second request is missing";
    framing.Feed({second.begin() + 9, second.end()});
    request = framing.Take();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->unit, 9);
    EXPECT_EQ(request->pdu, (Bytes{6, 0, 50, 0x37, 0xB6}));
    EXPECT_FALSE(framing.Broken());
}

// Lengths of 0 and 1 cannot hold a unit and a function code, and 255 and 0xFFFF are beyond what a
// frame may carry. Each one yields nothing and marks the stream broken.
TEST(TcpFraming, ImpossibleLengthBreaksTheStream)
{
    for (const uint16_t length : {0, 1, 255, 0xFFFF}) {
        TcpFraming framing;
        framing.Feed(Bytes{0, 1, 0, 0, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 1, 3});
        EXPECT_FALSE(framing.Take());
        EXPECT_TRUE(framing.Broken()) << length;
    }
}

// The reply echoes transaction and unit, with protocol 0 and a length of 3 for the unit and two
// PDU bytes.
TEST(TcpFraming, ReplyRepeatsTransactionAndUnit)
{
    EXPECT_EQ(TcpFraming::Encode(0xBEEF, 7, Bytes{0x83, 2}), (Bytes{0xBE, 0xEF, 0, 0, 0, 3, 7, 0x83, 2}));
}

}  // namespace
}  // namespace tk3x0sim::test
