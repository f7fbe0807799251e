// The frame trace against scripted peers that send what no simulated device
// sends: the judged frame is traced on its own, and the bytes around it
// (noise, short frames, trailing bytes, other transactions) as discarded.
// Also: setting and clearing the trace while another thread transacts.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ComDir.h"
#include "PtyResponder.h"
#include "TcpResponder.h"
#include "TraceRecorder.h"
#include "TripledRegisters.h"
#include "modbus/mbus.h"

namespace mbus_test {
namespace {

using namespace std::chrono_literals;
using Script = std::function<std::vector<ScriptedReply>(const SeenRequest&)>;

// The first request of a fresh handle: a read of registers 10 and 11, or a
// write of 0xBEEF to register 7, from unit 1.
SeenRequest FirstRequest(Wire wire, bool write)
{
    return write ? SeenRequest{wire, 1, 1, 6, 7, 0xBEEF} : SeenRequest{wire, 1, 1, 3, 10, 2};
}

// Rebuilds the reply the scripts give to the first request, so expected events can be compared
// byte for byte.
std::string GoodReply(Wire wire, bool write)
{
    const SeenRequest r = FirstRequest(wire, write);
    return write ? EchoReply(r) : ReadReply(r, {30, 33});
}

// One reply of the given bytes, sent in one piece with no delay.
std::vector<ScriptedReply> Sending(const std::string& bytes)
{
    return {ScriptedReply{bytes}};
}

// One peer behaviour: the wire, whether the transaction is a write, the peer's script, the
// expected result and the events expected after the request.
struct SpanCase
{
    const char* name;
    Wire wire;
    bool write;
    Script script;
    int32_t result;
    // The events after the request, given the good reply to it.
    std::function<std::vector<TracedEvent>(const std::string& good)> after;
};

std::string Stale(const std::string& good)
{
    std::string stale = good;
    stale[1] = 0x77;  // another transaction identifier
    return stale;
}

std::string OtherUnit(const SeenRequest& r)
{
    SeenRequest other = r;
    other.unit = 2;
    return ReadReply(other, {30, 33});
}

std::string WrongEcho(const SeenRequest& r)
{
    SeenRequest other = r;
    other.value = 0xBEEE;
    return EchoReply(other);
}

const SpanCase kSpanCases[] = {
    {"RtuBytesAfterTheReply", Wire::Rtu, false,
     [](const SeenRequest& r) {
         // A valid RTU reply followed by two extra bytes: the reply is traced with result 2, then
         // the two bytes as discarded.
         return Sending(ReadReply(r, {30, 33}) + "\xAA\xBB");
     },
     2,
     [](const std::string& good) {
         return std::vector<TracedEvent>{{MBUS_TRACE_REPLY, 2, good}, {MBUS_TRACE_DISCARDED, 0, "\xAA\xBB"}};
     }},
    {"AsciiNoiseAndAShortFrameBeforeTheReply", Wire::Ascii, false,
     [](const SeenRequest& r) {
         // Noise and an incomplete ASCII frame come first and are traced together as one discarded
         // span ahead of the reply.
         return Sending("zz:01\r\n" + ReadReply(r, {30, 33}));
     },
     2,
     [](const std::string& good) {
         return std::vector<TracedEvent>{{MBUS_TRACE_DISCARDED, 0, "zz:01\r\n"}, {MBUS_TRACE_REPLY, 2, good}};
     }},
    {"AsciiBytesAfterTheReply", Wire::Ascii, true, [](const SeenRequest& r) { return Sending(EchoReply(r) + "!!"); }, 1,
     [](const std::string& good) {
         return std::vector<TracedEvent>{{MBUS_TRACE_REPLY, 1, good}, {MBUS_TRACE_DISCARDED, 0, "!!"}};
     }},
    {"TcpFrameOfAnotherTransactionBeforeTheReply", Wire::Tcp, false,
     [](const SeenRequest& r) {
         const std::string good = ReadReply(r, {30, 33});
         return Sending(Stale(good) + good);
     },
     2,
     [](const std::string& good) {
         return std::vector<TracedEvent>{{MBUS_TRACE_DISCARDED, 0, Stale(good)}, {MBUS_TRACE_REPLY, 2, good}};
     }},
    {"RtuReplyOfAnotherUnit", Wire::Rtu, false, [](const SeenRequest& r) { return Sending(OtherUnit(r)); },
     MBUS_E_BAD_REPLY,
     [](const std::string&) {
         // A reply from the wrong unit is traced whole as an error event, with no discarded span.
         return std::vector<TracedEvent>{
             {MBUS_TRACE_ERROR, MBUS_E_BAD_REPLY, OtherUnit(FirstRequest(Wire::Rtu, false))}};
     }},
    {"TcpWriteNotEchoed", Wire::Tcp, true, [](const SeenRequest& r) { return Sending(WrongEcho(r)); }, MBUS_E_ECHO,
     [](const std::string&) {
         return std::vector<TracedEvent>{{MBUS_TRACE_ERROR, MBUS_E_ECHO, WrongEcho(FirstRequest(Wire::Tcp, true))}};
     }},
    {"TcpPartOfAReplyTimesOut", Wire::Tcp, false,
     [](const SeenRequest& r) {
         // Only the first 9 bytes of the reply arrive, and the time-out event carries exactly
         // those bytes.
         return Sending(ReadReply(r, {30, 33}).substr(0, 9));
     },
     MBUS_E_TIMEOUT,
     [](const std::string& good) {
         return std::vector<TracedEvent>{{MBUS_TRACE_TIMEOUT, MBUS_E_TIMEOUT, good.substr(0, 9)}};
     }},
};

void PrintTo(const SpanCase& c, std::ostream* out)
{
    *out << c.name;
}

class TraceFrameSpans : public testing::TestWithParam<SpanCase>
{};

TEST_P(TraceFrameSpans, SeparateTheFrameFromTheBytesAroundIt)
{
    const SpanCase& c = GetParam();
    std::unique_ptr<TcpResponder> tcp;
    std::unique_ptr<PtyResponder> pty;
    ConnectionHandle* handle = nullptr;
    if (c.wire == Wire::Tcp) {
        tcp = std::make_unique<TcpResponder>(c.script);
        handle = Mbus_TcpOpen(L"127.0.0.1", tcp->Port(), 1000);
    } else {
        pty = std::make_unique<PtyResponder>(c.script);
        // The slave path is widened char by char for Mbus_ComOpen.
        handle = Mbus_ComOpen(std::wstring(pty->SlavePath().begin(), pty->SlavePath().end()).c_str());
        // The serial protocol is chosen per case; TCP handles need no protocol.
        if (handle)
            Mbus_SetProtocol(handle, c.wire == Wire::Ascii ? MBUS_PROTOCOL_ASCII : MBUS_PROTOCOL_RTU);
    }
    ASSERT_NE(handle, nullptr);
    TraceRecorder recorder;
    // Attached before the transaction, so its first event is the request.
    recorder.Attach(handle);

    uint16_t values[64] = {};
    const int32_t result =
        c.write ? Mbus_Write06(handle, 1, 7, 0xBEEF, 150, 1) : Mbus_Read03(handle, 1, 10, 2, values, 64, 150, 1);
    EXPECT_EQ(result, c.result);
    // Mbus_ComClose closes either kind of handle.
    Mbus_ComClose(handle);

    std::vector<TracedEvent> events = recorder.Events();
    ASSERT_FALSE(events.empty());
    // The request event is checked on its own and removed, so the rest compares directly with the
    // case's expected events.
    EXPECT_EQ(events[0].kind, MBUS_TRACE_REQUEST);
    events.erase(events.begin());
    EXPECT_EQ(events, c.after(GoodReply(c.wire, c.write)));
}

INSTANTIATE_TEST_SUITE_P(Peers, TraceFrameSpans, testing::ValuesIn(kSpanCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A callback that must never run once its trace was replaced or cleared:
// `alive` is a plain field, so a late call is a race the sanitizers see, and
// the record is freed right after the clear, so a late call is a use after
// free as well.
struct Watched
{
    bool alive = true;
    int calls = 0;
};

// Counts calls that reached a Watched record after its trace was replaced or cleared.
std::atomic<int> g_lateCalls{0};

void WatchedCallback(void* context, const MBUS_TRACE_EVENT*)
{
    auto* watched = static_cast<Watched*>(context);
    if (!watched->alive)
        ++g_lateCalls;
    ++watched->calls;
}

TEST(TraceConcurrency, SetAndClearWhileAnotherThreadTransacts)
{
    TcpResponder peer(AnswerAll);
    ConnectionHandle* handle = Mbus_TcpOpen(L"127.0.0.1", peer.Port(), 1000);
    ASSERT_NE(handle, nullptr);

    std::atomic<bool> stop{false};
    std::atomic<int> reads{0}, failed{0};
    std::thread reader([&] {
        uint16_t values[64] = {};
        while (!stop) {
            if (Mbus_Read03(handle, 1, 10, 2, values, 64, 1000, 1) != 2)
                ++failed;
            ++reads;
        }
    });

    int traced = 0;
    // At least 150 rounds, and on until the reader has done 50 reads, so the swaps overlap many
    // transactions.
    for (int round = 0; round < 150 || reads < 50; ++round) {
        auto first = std::make_unique<Watched>();
        auto second = std::make_unique<Watched>();
        Mbus_SetTrace(handle, &WatchedCallback, first.get());
        // Sleeps cycle through 0 to 800 µs and 0 to 300 µs so the swaps land at varied points of a
        // transaction.
        std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 5)));
        Mbus_SetTrace(handle, &WatchedCallback, second.get());
        // Once SetTrace has returned, the first record must no longer be called, so any later call
        // is counted as late; it is then freed.
        first->alive = false;
        traced += first->calls;
        first.reset();
        std::this_thread::sleep_for(std::chrono::microseconds(150 * (round % 3)));
        // Clearing the trace must likewise stop all calls before it returns.
        Mbus_SetTrace(handle, nullptr, nullptr);
        second->alive = false;
        traced += second->calls;
    }
    stop = true;
    reader.join();
    Mbus_ComClose(handle);

    EXPECT_EQ(g_lateCalls.load(), 0);
    EXPECT_EQ(failed.load(), 0);
    // traced counts only calls made while a record was still current.
    EXPECT_GT(traced, 0) << "the trace never saw a frame, so the test proved nothing";
}

}  // namespace
}  // namespace mbus_test
