/*
 * Tests ReadAfterConnect, which takes the link's state record and a piece of work and must run the
 * work once, on the thread that started it, when the device comes online. If the link stops first,
 * the work must never run. Handoff records every run, and Recorder builds work that fills it from
 * the link as it stands at that moment.
 */
#include "OnlineLink.h"

#include "link/ReadAfterConnect.h"

#include <gtest/gtest.h>

#include <thread>

using namespace linktest;
using namespace std::chrono_literals;
using tk3x0sim::ConfigTable;

namespace {

struct Handoff
{
    int runs = 0;
    std::thread::id thread;
    bool onlineWhenRun = false;
    uint16_t modelWhenRun = 0;
};

std::function<void()> Recorder(Handoff& handoff, DeviceLink& link)
{
    return [&handoff, &link] {
        ++handoff.runs;
        handoff.thread = std::this_thread::get_id();
        // Read at run time, so a run before the device was online would show up as false.
        handoff.onlineWhenRun = link.linkState && link.linkState->IsOnline();
        handoff.modelWhenRun = link.linkState ? link.linkState->Snapshot().modelId : 0;
    };
}

class ReadAfterConnectOnline : public testing::TestWithParam<uint16_t>
{};

TEST_P(ReadAfterConnectOnline, RunsTheWorkOnceOnTheOwningThreadWhenTheDeviceIsOnline)
{
    OnlineLink f(Wire::Tcp, GetParam());
    ASSERT_TRUE(f.device.Started()) << f.device.Error();
    ReadAfterConnect reader;
    Handoff handoff;
    f.link.ConnectDevice();
    reader.Start(f.link.linkState, Recorder(handoff, f.link));

    ASSERT_TRUE(WaitUntil([&] { return handoff.runs > 0; }, 2s));
    EXPECT_EQ(handoff.thread, std::this_thread::get_id());
    EXPECT_TRUE(handoff.onlineWhenRun);
    EXPECT_EQ(handoff.modelWhenRun, GetParam());
    // Runs the event loop 200 ms more to show that the work does not run a second time.
    WaitUntil([] { return false; }, 200ms);
    EXPECT_EQ(handoff.runs, 1);
}

INSTANTIATE_TEST_SUITE_P(Models, ReadAfterConnectOnline, testing::Values(ConfigTable::kTk310, ConfigTable::kTk320),
                         [](const auto& param) { return "Model" + std::to_string(param.param); });

TEST(ReadAfterConnect, EndsWithoutWorkWhenTheLinkStopsBeforeComingOnline)
{
    OnlineLink f;
    ASSERT_TRUE(f.device.Started()) << f.device.Error();
    tk3x0sim::FaultSettings faults;
    // The unknown model keeps the link offline, so the reader is still waiting when the link is
    // disconnected.
    faults.modelIdOverride = 30;
    f.device.Device().SetFaults(faults);
    ReadAfterConnect reader;
    Handoff handoff;
    f.link.ConnectDevice();
    reader.Start(f.link.linkState, Recorder(handoff, f.link));
    ASSERT_TRUE(WaitUntil([&] { return f.device.ReadsOf(0) >= 3; }, 2s));

    f.link.DisconnectDevice();
    // The device comes right after the disconnect: too late for this link.
    f.device.Device().SetFaults({});
    const auto started = std::chrono::steady_clock::now();
    reader.Stop();
    // Stop must return within 500 ms, and the work must not run at all.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 500ms);
    WaitUntil([] { return false; }, 100ms);
    EXPECT_EQ(handoff.runs, 0);
}

TEST(ReadAfterConnect, QueuedWorkIsDroppedWhenTheLinkStopsBeforeItRuns)
{
    OnlineLink f;
    ASSERT_TRUE(f.Connect());
    ReadAfterConnect reader;
    Handoff handoff;
    reader.Start(f.link.linkState, Recorder(handoff, f.link));
    // Online already: the thread queues the work at once and ends; the GUI
    // thread gets to it only after the user has disconnected.
    const auto limit = std::chrono::steady_clock::now() + 2s;
    // Only yields and runs no events, so work the reader queued stays queued until after the
    // disconnect.
    while (!reader.Finished() && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    ASSERT_TRUE(reader.Finished());
    f.link.DisconnectDevice();
    WaitUntil([] { return false; }, 100ms);
    EXPECT_EQ(handoff.runs, 0);
}

}  // namespace
