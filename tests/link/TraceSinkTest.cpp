// The link's frame trace against the device simulator: the connection the
// worker opens is traced only while someone listens, the worker's polls and
// other threads' transactions on it are seen alike, a reopened connection is
// traced again, and the buffer for a listener that does not take its frames
// stays bounded.

#include "OnlineLink.h"

#include "link/DeviceCommands.h"
#include "link/TraceSink.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace linktest;
using namespace std::chrono_literals;

namespace {

// Requests among the frames, as (function, first register) pairs.
std::vector<std::pair<int, int>> Requests(const std::deque<TraceSink::Frame>& frames, MBUS_TRACE_FRAMING framing)
{
    std::vector<std::pair<int, int>> requests;
    for (const TraceSink::Frame& f : frames) {
        if (f.kind != MBUS_TRACE_REQUEST || f.framing != framing)
            continue;
        const auto* b = reinterpret_cast<const uint8_t*>(f.bytes.constData());
        if (framing == MBUS_TRACE_FRAMING_TCP && f.bytes.size() == 12)
            requests.emplace_back(b[7], b[8] << 8 | b[9]);
        else if (framing == MBUS_TRACE_FRAMING_RTU && f.bytes.size() == 8)
            requests.emplace_back(b[1], b[2] << 8 | b[3]);
        else if (framing == MBUS_TRACE_FRAMING_ASCII && f.bytes.size() == 17)
            requests.emplace_back(f.bytes.mid(3, 2).toInt(nullptr, 16), f.bytes.mid(5, 4).toInt(nullptr, 16));
    }
    return requests;
}

// Takes frames until `done` holds for all taken so far, or the limit passes.
std::deque<TraceSink::Frame> TakeUntil(TraceSink& sink,
                                       const std::function<bool(const std::deque<TraceSink::Frame>&)>& done,
                                       std::chrono::milliseconds limit)
{
    std::deque<TraceSink::Frame> all;
    uint64_t dropped = 0;
    WaitUntil(
        [&] {
            for (auto& f : sink.Take(dropped))
                all.push_back(std::move(f));
            return done(all);
        },
        limit);
    return all;
}

MBUS_TRACE_FRAMING FramingOf(Wire wire)
{
    return wire == Wire::Tcp   ? MBUS_TRACE_FRAMING_TCP
           : wire == Wire::Rtu ? MBUS_TRACE_FRAMING_RTU
                               : MBUS_TRACE_FRAMING_ASCII;
}

class LinkTrace : public testing::TestWithParam<Wire>
{};

TEST_P(LinkTrace, SeesThePollsAndOtherThreadsTransactionsOnlyWhileListening)
{
    OnlineLink online(GetParam());
    ASSERT_TRUE(online.Connect()) << online.device.Error();
    TraceSink& sink = online.link.Trace();
    std::this_thread::sleep_for(300ms);
    uint64_t dropped = 0;
    EXPECT_TRUE(sink.Take(dropped).empty()) << "traced without a listener";

    sink.SetListening(true);
    std::thread command([&] {
        online.link.linkState->UseConnection(
            [](ConnectionHandle* h) { return Mbus_Write06(h, SimulatedLink::kUnit, 51, 0x4142, 250, 2); });
    });
    const MBUS_TRACE_FRAMING framing = FramingOf(GetParam());
    const auto seen = [&](const std::deque<TraceSink::Frame>& frames) {
        const auto requests = Requests(frames, framing);
        const auto has = [&](int function, int reg) {
            return std::find(requests.begin(), requests.end(), std::pair{function, reg}) != requests.end();
        };
        // The identification, the model's live blocks and the command.
        return has(3, 0) && has(3, 2) && has(3, 130) && has(6, 51);
    };
    const auto frames = TakeUntil(sink, seen, 3s);
    command.join();
    EXPECT_TRUE(seen(frames));
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const auto& f) { return f.kind == MBUS_TRACE_REPLY; }));

    sink.SetListening(false);
    sink.Take(dropped);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(sink.Take(dropped).empty()) << "still traced after the listener left";
    EXPECT_EQ(dropped, 0u);
}

INSTANTIATE_TEST_SUITE_P(Wires, LinkTrace, testing::Values(Wire::Tcp, Wire::Rtu, Wire::Ascii),
                         [](const auto& param) { return std::string(WireName(param.param)); });

TEST(LinkTraceReopen, TracesTheConnectionOpenedAfterALostOne)
{
    LinkTiming timing;
    timing.cyclePause = 5ms;
    timing.reopenPause = 5ms;
    timing.identifyTimeout = 10;
    timing.pollTimeout = 10;
    OnlineLink online(Wire::Tcp, tk3x0sim::ConfigTable::kTk310, timing);
    ASSERT_TRUE(online.Connect()) << online.device.Error();
    TraceSink& sink = online.link.Trace();
    sink.SetListening(true);

    // The device stops answering: the worker closes the connection and opens
    // a new one, which must be traced as well once the device is back.
    online.device.SetSilent(true);
    const auto timedOut = [](const std::deque<TraceSink::Frame>& frames) {
        return std::count_if(frames.begin(), frames.end(),
                             [](const auto& f) { return f.kind == MBUS_TRACE_TIMEOUT; }) >= 5;
    };
    EXPECT_TRUE(timedOut(TakeUntil(sink, timedOut, 3s)));
    ASSERT_TRUE(WaitUntil([&] { return !online.link.linkState->HasConnection(); }, 3s));
    online.device.SetSilent(false);
    ASSERT_TRUE(WaitUntil([&] { return online.link.linkState->IsOnline(); }, 3s));
    uint64_t dropped = 0;
    sink.Take(dropped);

    const auto replied = [](const std::deque<TraceSink::Frame>& frames) {
        return std::any_of(frames.begin(), frames.end(), [](const auto& f) { return f.kind == MBUS_TRACE_REPLY; });
    };
    EXPECT_TRUE(replied(TakeUntil(sink, replied, 3s)));
}

// The sink keeps no handle past the link's end: listening can be switched
// after a disconnect (a freed handle would be touched here otherwise).
TEST(LinkTraceLifetime, ListeningMayChangeAfterTheLinkEnded)
{
    OnlineLink online(Wire::Rtu);
    ASSERT_TRUE(online.Connect()) << online.device.Error();
    TraceSink& sink = online.link.Trace();
    sink.SetListening(true);
    // A transaction of our own is traced whatever pace a busy machine leaves
    // the worker's polling.
    ASSERT_EQ(DeviceCommands(online.link, online.settings).IsPasswordRequired(), 0);
    online.link.DisconnectDevice();
    sink.SetListening(false);
    sink.SetListening(true);
    uint64_t dropped = 0;
    const auto frames = sink.Take(dropped);
    EXPECT_FALSE(frames.empty());
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(sink.Take(dropped).empty());
}

TEST(LinkTraceBuffer, KeepsTheNewestFramesAndCountsTheDropped)
{
    SimulatedLink device(Wire::Tcp, tk3x0sim::ConfigTable::kTk310);
    ASSERT_TRUE(device.Started()) << device.Error();
    ConnectionHandle* handle = Mbus_TcpOpen(L"127.0.0.1", device.Tcp().Port(), 1000);
    ASSERT_NE(handle, nullptr);
    TraceSink sink(5);
    sink.Attach(handle);
    sink.SetListening(true);
    uint16_t values[64] = {};
    // Two frames a read: request and reply; the last one reads register 9.
    for (uint16_t reg = 0; reg < 10; ++reg)
        ASSERT_EQ(Mbus_Read03(handle, SimulatedLink::kUnit, reg, 1, values, 64, 500, 1), 1);
    sink.Detach(handle);
    Mbus_TcpClose(handle);

    uint64_t dropped = 3;
    const auto kept = sink.Take(dropped);
    EXPECT_EQ(dropped, 3u + 15u);
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(kept.back().kind, MBUS_TRACE_REPLY);
    EXPECT_EQ(kept[3].kind, MBUS_TRACE_REQUEST);
    EXPECT_EQ(uint8_t(kept[3].bytes[9]), 9) << "not the newest request";
    EXPECT_TRUE(
        std::is_sorted(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.timeUs < b.timeUs; }));
    sink.Take(dropped);
    EXPECT_EQ(dropped, 18u) << "counted twice";
}

}  // namespace
