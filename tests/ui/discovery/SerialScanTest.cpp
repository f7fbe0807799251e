// Scans of serial ports on pseudo-terminals: a scripted bus that answers at
// every line setting, and the device simulator that answers only at its own.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "DiscoveryTestSupport.h"
#include "ScanCompletion.h"
#include "PtyBus.h"
#include "app/UserMessages.h"
#include "tests/support/RecordingMessages.h"
#include "tools/sim/Simulator.h"
#include "ui/discovery/SerialScanThread.h"

using namespace std::chrono_literals;
using discovery_test::PtyBus;
using discovery_test::RecordingView;

namespace {

// A line setting as a pseudo-terminal shows it (see PtyBus::Request): no
// parity with two stop bits, even parity with one, odd parity with one.
struct LineSetting
{
    bool ascii;
    uint32_t baud;
    int stopBits;
    bool oddParity;
};

// The walk of one port, written out the way a person would list it.
std::vector<LineSetting> SettingsInScanOrder()
{
    std::vector<LineSetting> settings;
    for (const bool ascii : {false, true}) {
        for (const uint32_t baud : {9600u, 14400u, 19200u, 4800u, 2400u, 1200u}) {
            settings.push_back({ascii, baud, 2, false});
            settings.push_back({ascii, baud, 1, false});
            settings.push_back({ascii, baud, 1, true});
        }
    }
    return settings;
}

std::vector<uint8_t> UnitsInScanOrder()
{
    std::vector<uint8_t> units{27, 28};
    for (unsigned unit = 1; unit <= 247; ++unit)
        if (unit != 27 && unit != 28)
            units.push_back(static_cast<uint8_t>(unit));
    return units;
}

std::string Describe(const PtyBus::Request& r)
{
    return "unit " + std::to_string(r.unit) + (r.ascii ? " ASCII " : " RTU ") + std::to_string(r.baud) + " stop " +
           std::to_string(r.stopBits) + (r.oddParity ? " odd" : "");
}

std::string Describe(const LineSetting& s, uint8_t unit)
{
    return Describe(PtyBus::Request{unit, s.ascii, s.baud, s.stopBits, s.oddParity});
}

class SerialPortScan : public ::testing::Test
{
protected:
    DiscoverySettings Settings(std::vector<uint8_t> ports, ProbeTiming timing)
    {
        DiscoverySettings settings;
        settings.addressSource = [](uint32_t*, uint32_t) { return 0; };
        settings.portSource = [ports](uint8_t* list, uint32_t size) {
            uint32_t count = 0;
            for (; count < ports.size() && count < size; ++count)
                list[count] = ports[count];
            return static_cast<int32_t>(count);
        };
        settings.timing = timing;
        return settings;
    }

    discovery_test::ComFolder comFolder;
    discovery_test::TestLanguage language;
    RecordingView view;
    RecordingMessages messages;
};

TEST_F(SerialPortScan, WalksEverySettingAndUnitInOrderAndListsEachAnswerOnce)
{
    // Both devices answer at every setting and in both framings; each must be
    // asked and listed once, and every other unit asked once per setting.
    PtyBus bus(comFolder.Path(), 4);
    bus.AddDevice(27, 27, 20);
    bus.AddDevice(200, 28, 3);
    bus.Start();
    DiscoveryEngine engine(view, messages, language.Table(), Settings({4}, discovery_test::QuickTiming(200)));

    engine.StartScan();
    ASSERT_TRUE(discovery_test::RunUntilComplete(engine, 60s));

    std::vector<std::string> expected;
    bool firstPass = true;
    for (const LineSetting& setting : SettingsInScanOrder()) {
        for (const uint8_t unit : UnitsInScanOrder())
            if (firstPass || (unit != 27 && unit != 200))
                expected.push_back(Describe(setting, unit));
        firstPass = false;
    }
    std::vector<std::string> seen;
    for (const PtyBus::Request& request : bus.Requests())
        seen.push_back(Describe(request));
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(seen[i], expected[i]) << "request " << i;

    const std::vector<DiscoveryRow> rows{{"27", "TK-310 v20", "COM4 [9600-8-N-2 RTU]"},
                                         {"200", "TK-320 v3", "COM4 [9600-8-N-2 RTU]"}};
    EXPECT_EQ(view.rows, rows);
    discovery_test::ExpectCompletedWith(view, messages, "MSG_FIND_COMPLETE_SUCCESS", UserMessages::Icon::Information);
}

TEST_F(SerialPortScan, SimulatedTk310IsFoundOnlyWithItsOwnLineSetting)
{
    tk3x0sim::SerialOptions options;
    options.comDir = comFolder.Path();
    options.comName = "COM9";
    options.line = {19200, 'E', 8, 1};
    options.framing = tk3x0sim::Framing::Rtu;
    tk3x0sim::DeviceOptions deviceOptions;
    deviceOptions.modelId = 27;
    deviceOptions.unit = 27;
    deviceOptions.version = 14;
    auto device = std::make_shared<tk3x0sim::Device>(deviceOptions);
    tk3x0sim::SerialEndpoint endpoint;
    ASSERT_TRUE(endpoint.AddDevice(device));
    std::string error;
    ASSERT_TRUE(endpoint.Start(options, &error)) << error;
    DiscoveryEngine engine(view, messages, language.Table(), Settings({9}, discovery_test::QuickTiming(8)));

    engine.StartScan();
    ASSERT_TRUE(discovery_test::RunUntilRows(engine, view, 1, 60s));
    // Seven whole passes (9600 and 14400 with every parity, 19200 without
    // parity) came before the one that found it.
    EXPECT_GE(engine.SerialJobs().at(0)->done.load(), 7u * 247u);
    engine.StopScan();

    const std::vector<DiscoveryRow> rows{{"27", "TK-310 v14", "COM9 [19200-8-E-1 RTU]"}};
    EXPECT_EQ(view.rows, rows);
    // The device heard only the probe that found it: nothing at a wrong
    // setting reached it, and unit 27 was not asked again.
    const auto requests = device->Requests().Snapshot();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], (tk3x0sim::RecordedRequest{27, 3, 0, 2, tk3x0sim::Transport::Rtu}));
    EXPECT_TRUE(messages.Entries().empty());
    endpoint.Stop();
}

TEST_F(SerialPortScan, PortHeldByAnotherProgramEndsItsJobAtOnce)
{
    PtyBus bus(comFolder.Path(), 5);
    bus.AddDevice(27, 27, 20);
    bus.Start();
    ConnectionHandle* holder = Mbus_ComOpen(L"COM5");
    ASSERT_NE(holder, nullptr);
    // The program's own time-outs: a walk of the port would take hours.
    DiscoveryEngine engine(view, messages, language.Table(), Settings({5}, ProbeTiming{}));

    const auto started = std::chrono::steady_clock::now();
    engine.StartScan();
    const SerialScanJob& job = *engine.SerialJobs().at(0);
    while (job.thread.load() && std::chrono::steady_clock::now() - started < 5s)
        std::this_thread::sleep_for(1ms);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    EXPECT_EQ(job.total.load(), SerialScan::kSteps);
    EXPECT_EQ(job.done.load(), SerialScan::kSteps);
    EXPECT_EQ(job.remaining.load(), 0u);

    engine.OnTimer();
    EXPECT_FALSE(engine.Scanning());
    EXPECT_TRUE(bus.Requests().empty());
    EXPECT_TRUE(view.rows.empty());
    discovery_test::ExpectCompletedWith(view, messages, "MSG_FIND_COMPLETE_ERROR", UserMessages::Icon::Warning);
    Mbus_ComClose(holder);
}

TEST_F(SerialPortScan, EveryStepCountsAndTheStatusShowsTheLargestRemainingTime)
{
    // COM6 and COM8 are held by another program, so their jobs end at once
    // with nothing left; the job of COM7 between them answers step by step.
    PtyBus held6(comFolder.Path(), 6);
    PtyBus bus(comFolder.Path(), 7);
    PtyBus held8(comFolder.Path(), 8);
    bus.HoldReplies();
    bus.Start();
    ConnectionHandle* holder6 = Mbus_ComOpen(L"COM6");
    ConnectionHandle* holder8 = Mbus_ComOpen(L"COM8");
    ASSERT_NE(holder6, nullptr);
    ASSERT_NE(holder8, nullptr);
    // Long enough that no probe times out while the test looks.
    DiscoveryEngine engine(view, messages, language.Table(), Settings({6, 7, 8}, discovery_test::QuickTiming(20000)));
    engine.StartScan();
    EXPECT_TRUE(view.timerRunning);
    EXPECT_EQ(view.timerPeriod, 150u);
    const SerialScanJob& job = *engine.SerialJobs().at(1);

    struct Step
    {
        uint32_t done;
        uint32_t remaining;
        const char* status;
        int progress;  // of three jobs, two of them finished
    };
    const Step steps[] = {
        {0, 4446000, "74 min 06 s", 666},
        {1, 4445500, "74 min 05 s", 666},
        {2, 4445000, "74 min 05 s", 666},
        {3, 4444500, "74 min 04 s", 666},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        // The probe of step i is out: the counters tell how many came before.
        ASSERT_TRUE(bus.WaitForRequests(i + 1, 10s));
        while (engine.SerialJobs()[0]->thread.load() || engine.SerialJobs()[2]->thread.load())
            std::this_thread::sleep_for(1ms);
        EXPECT_EQ(job.total.load(), 8892u);
        EXPECT_EQ(job.done.load(), steps[i].done);
        EXPECT_EQ(job.remaining.load(), steps[i].remaining);
        engine.OnTimer();
        EXPECT_EQ(view.statuses.back(), steps[i].status);
        EXPECT_EQ(view.progress.back(), steps[i].progress);
        bus.Release(1);
    }

    bus.ReleaseAll();
    engine.StopScan();
    EXPECT_TRUE(messages.Entries().empty());
    Mbus_ComClose(holder6);
    Mbus_ComClose(holder8);
}

struct StopCase
{
    const char* name;
    bool repliesHeld;  // after unit 27, the thread waits in a probe nobody answers
    ProbeTiming timing;
    std::chrono::milliseconds limit;  // the pending probe's time-out and one wait step, with room
};

void PrintTo(const StopCase& c, std::ostream* out)
{
    *out << c.name;
}

class SerialPortStop : public SerialPortScan, public ::testing::WithParamInterface<StopCase>
{};

TEST_P(SerialPortStop, EndsTheThreadWithinOneProbeAndKeepsListedRows)
{
    const StopCase& c = GetParam();
    PtyBus bus(comFolder.Path(), 3);
    bus.AddDevice(27, 27, 20);
    if (c.repliesHeld) {
        bus.HoldReplies();
        bus.Release(1);
    }
    bus.Start();
    DiscoveryEngine engine(view, messages, language.Table(), Settings({3}, c.timing));
    engine.StartScan();
    ASSERT_TRUE(discovery_test::RunUntilRows(engine, view, 1, 10s));
    ASSERT_TRUE(bus.WaitForRequests(2, 10s));  // the thread is inside a later probe

    const auto started = std::chrono::steady_clock::now();
    engine.StopScan();
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, c.limit);

    EXPECT_FALSE(engine.Scanning());
    EXPECT_TRUE(engine.SerialJobs().empty());
    EXPECT_FALSE(view.timerRunning);
    EXPECT_EQ(view.statuses.back(), "FIND_INFO_COMPLETE");
    const std::vector<DiscoveryRow> rows{{"27", "TK-310 v20", "COM3 [9600-8-N-2 RTU]"}};
    EXPECT_EQ(view.rows, rows);
    engine.OnTimer();
    EXPECT_EQ(view.rows, rows);
    // A stop by the user has no completion message.
    EXPECT_TRUE(messages.Entries().empty());

    std::size_t asked = bus.Requests().size();
    if (c.repliesHeld) {
        // The pending probe ran out its two attempts (the second one waited
        // unread on the line), and the thread asked nothing after it.
        bus.ReleaseAll();
        ASSERT_TRUE(bus.WaitForRequests(3, 2s));
        std::vector<uint8_t> units;
        for (const PtyBus::Request& r : bus.Requests())
            units.push_back(r.unit);
        EXPECT_EQ(units, (std::vector<uint8_t>{27, 28, 28}));
        asked = 3;
    }
    EXPECT_FALSE(bus.WaitForRequests(asked + 1, 100ms));
}

INSTANTIATE_TEST_SUITE_P(Cases, SerialPortStop,
                         ::testing::Values(
                             // Default time-outs: an unanswered probe takes 250 + 500 ms.
                             StopCase{"PendingProbe", true, ProbeTiming{}, 1500ms},
                             StopCase{"BusyWalk", false, discovery_test::QuickTiming(200), 600ms}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
