// The frame trace against the device simulator over loopback TCP and a
// pseudo-terminal in RTU and ASCII: every kind of transaction gives exactly
// its events with the bytes that really crossed the line, and a handle
// without a callback behaves as it did before tracing existed.

#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TraceRecorder.h"
#include "modbus/mbus.h"
#include "tools/sim/AsciiFraming.h"
#include "tools/sim/RtuFraming.h"
#include "tools/sim/Simulator.h"
#include "tools/sim/TcpFraming.h"

namespace mbus_test {
namespace {

using namespace std::chrono_literals;

// The three transports each case runs over: Tcp reaches the simulator on loopback, while Rtu and
// Ascii go through its serial port path.
enum class Wire { Tcp, Rtu, Ascii };

// The unit the simulator answers and every request here addresses; Framed also puts it into each
// expected frame.
constexpr uint8_t kUnit = 1;
constexpr uint16_t kModelId = 27;
constexpr uint16_t kVersion = 20;
constexpr uint16_t kEntryRegister = 51;  // the password entry takes any value

const char* WireName(Wire wire)
{
    return wire == Wire::Tcp ? "Tcp" : wire == Wire::Rtu ? "Rtu" : "Ascii";
}

// A frame as the simulator puts it on the line (requests have the same layout).
std::string Framed(Wire wire, uint16_t transaction, const std::vector<uint8_t>& pdu, bool brokenChecksum = false)
{
    // The expected bytes come from the simulator's own encoders, so the trace is compared with the
    // framing the device really sends. The transaction id only enters TCP frames, and
    // brokenChecksum only serial ones.
    std::vector<uint8_t> frame;
    switch (wire) {
    case Wire::Tcp:
        frame = tk3x0sim::TcpFraming::Encode(transaction, kUnit, pdu);
        break;
    case Wire::Rtu:
        frame = tk3x0sim::RtuFraming::Encode(kUnit, pdu, brokenChecksum);
        break;
    case Wire::Ascii:
        frame = tk3x0sim::AsciiFraming::Encode(kUnit, pdu, brokenChecksum);
        break;
    }
    return std::string(frame.begin(), frame.end());
}

// One simulated TK-310 whose clock stands still, reached over the wire.
class SimulatedDevice
{
public:
    // The simulator is started here and the outcome is kept; tests check Started, and print Error
    // on failure, before they use the device.
    explicit SimulatedDevice(Wire wire) : wire_(wire), simulator_(Options(wire))
    {
        started_ = simulator_.Start(&error_);
    }

    bool Started() const { return started_; }
    const std::string& Error() const { return error_; }
    // Options gives the simulator exactly one unit, so the first device is the one every request
    // reaches.
    tk3x0sim::Device& Device() { return *simulator_.Devices().front(); }

    // A handle set up the way the device listens; null on failure.
    ConnectionHandle* Open() const
    {
        if (wire_ == Wire::Tcp)
            return Mbus_TcpOpen(L"127.0.0.1", simulator_.TcpPort(), 1000);
        const std::string path = simulator_.SerialPortPath();
        // The serial path is widened one char at a time into the wide string that Mbus_ComOpen
        // takes.
        ConnectionHandle* handle = Mbus_ComOpen(std::wstring(path.begin(), path.end()).c_str());
        if (!handle)
            return nullptr;
        const bool ascii = wire_ == Wire::Ascii;
        // The handle gets the line the simulator opens in Options. For ASCII that is 19200 baud
        // with 7 data bits, even parity and one stop bit; for RTU it is 8 bits, no parity and two
        // stop bits.
        Mbus_ComSetup(handle, MBUS_COM_SPEED_19200, ascii ? MBUS_COM_BITS_7 : MBUS_COM_BITS_8,
                      ascii ? MBUS_COM_PARITY_EVEN : MBUS_COM_PARITY_NONE, ascii ? MBUS_COM_STOP_1 : MBUS_COM_STOP_2);
        Mbus_SetProtocol(handle, ascii ? MBUS_PROTOCOL_ASCII : MBUS_PROTOCOL_RTU);
        return handle;
    }

private:
    static tk3x0sim::SimulatorOptions Options(Wire wire)
    {
        tk3x0sim::SimulatorOptions options;
        options.device.modelId = kModelId;
        options.device.version = kVersion;
        options.device.clock = [] { return std::chrono::milliseconds(1000000); };
        options.units = {kUnit};
        options.tcp = wire == Wire::Tcp;
        options.tcpPort = 0;
        options.serial = wire != Wire::Tcp;
        const bool ascii = wire == Wire::Ascii;
        options.serialOptions.line =
            ascii ? tk3x0sim::LineSettings{19200, 'E', 7, 1} : tk3x0sim::LineSettings{19200, 'N', 8, 2};
        options.serialOptions.framing = ascii ? tk3x0sim::Framing::Ascii : tk3x0sim::Framing::Rtu;
        return options;
    }

    Wire wire_;
    tk3x0sim::Simulator simulator_;
    bool started_ = false;
    std::string error_;
};

// Read holding registers (function 3) from address 0, count 2.
const std::vector<uint8_t> kReadIdentity = {3, 0, 0, 0, 2};
// The reply: function 3, four data bytes, then the model id and the version as big-endian words.
const std::vector<uint8_t> kIdentity = {3, 4, 0, kModelId, 0, kVersion};
// Write single register (function 6) of 0x4142 to the entry register; the Write case expects the
// reply to echo these same bytes.
const std::vector<uint8_t> kWriteEntry = {6, 0, kEntryRegister, 0x41, 0x42};

int32_t ReadIdentity(ConnectionHandle* handle, uint32_t timeout, uint32_t attempts)
{
    uint16_t values[64] = {};
    // A good read gives 2, the number of registers stored into the 64-word array.
    return Mbus_Read03(handle, kUnit, 0, 2, values, 64, timeout, attempts);
}

struct Scenario
{
    const char* name;
    // Set for cases that TCP cannot show, such as a broken checksum, which Framed only builds for
    // RTU and ASCII.
    bool serialOnly;
    // Runs the scenario on an open handle and gives the last result.
    std::function<int32_t(ConnectionHandle*, tk3x0sim::Device&)> run;
    // The expected return of run: a register count, 1 for a write, or an error code.
    int32_t result;
    std::function<std::vector<TracedEvent>(Wire)> events;
};

// Starts from default faults and applies one change, so each scenario names only the fault it
// injects.
tk3x0sim::FaultSettings With(const std::function<void(tk3x0sim::FaultSettings&)>& change)
{
    tk3x0sim::FaultSettings faults;
    change(faults);
    return faults;
}

const Scenario kScenarios[] = {
    {"Read", false, [](ConnectionHandle* h, tk3x0sim::Device&) { return ReadIdentity(h, 500, 1); }, 2,
     [](Wire w) {
         return std::vector<TracedEvent>{{MBUS_TRACE_REQUEST, 0, Framed(w, 1, kReadIdentity)},
                                         {MBUS_TRACE_REPLY, 2, Framed(w, 1, kIdentity)}};
     }},
    {"Write", false,
     [](ConnectionHandle* h, tk3x0sim::Device&) { return Mbus_Write06(h, kUnit, kEntryRegister, 0x4142, 500, 1); }, 1,
     [](Wire w) {
         return std::vector<TracedEvent>{{MBUS_TRACE_REQUEST, 0, Framed(w, 1, kWriteEntry)},
                                         {MBUS_TRACE_REPLY, 1, Framed(w, 1, kWriteEntry)}};
     }},
    {"Exception", false,
     [](ConnectionHandle* h, tk3x0sim::Device& d) {
         // The reply {0x83, 2} expected below is function 3 with its high bit set, followed by
         // exception code 2.
         d.SetFaults(With([](auto& f) { f.exceptions[0] = 2; }));
         return ReadIdentity(h, 500, 1);
     },
     MBUS_E_EXCEPTION,
     [](Wire w) {
         return std::vector<TracedEvent>{{MBUS_TRACE_REQUEST, 0, Framed(w, 1, kReadIdentity)},
                                         {MBUS_TRACE_EXCEPTION, MBUS_E_EXCEPTION, Framed(w, 1, {0x83, 2})}};
     }},
    {"SilentDeviceTimesOutEveryAttempt", false,
     [](ConnectionHandle* h, tk3x0sim::Device& d) {
         d.SetFaults(With([](auto& f) { f.silent = true; }));
         // A 40 ms time-out with two attempts gives two request and time-out pairs, and time-out
         // events carry no bytes.
         return ReadIdentity(h, 40, 2);
     },
     MBUS_E_TIMEOUT,
     [](Wire w) {
         // The retry is framed with transaction 2, which only shows in TCP frames.
         return std::vector<TracedEvent>{{MBUS_TRACE_REQUEST, 0, Framed(w, 1, kReadIdentity)},
                                         {MBUS_TRACE_TIMEOUT, MBUS_E_TIMEOUT, ""},
                                         {MBUS_TRACE_REQUEST, 0, Framed(w, 2, kReadIdentity)},
                                         {MBUS_TRACE_TIMEOUT, MBUS_E_TIMEOUT, ""}};
     }},
    {"BrokenChecksum", true,
     [](ConnectionHandle* h, tk3x0sim::Device& d) {
         d.SetFaults(With([](auto& f) { f.brokenChecksum = true; }));
         return ReadIdentity(h, 500, 1);
     },
     MBUS_E_CHECKSUM,
     [](Wire w) {
         // The trace keeps the corrupted reply as it was received, so the expected bytes are
         // encoded with the checksum broken too.
         return std::vector<TracedEvent>{{MBUS_TRACE_REQUEST, 0, Framed(w, 1, kReadIdentity)},
                                         {MBUS_TRACE_CHECKSUM, MBUS_E_CHECKSUM, Framed(w, 1, kIdentity, true)}};
     }},
    {"ReplyInPiecesIsOneReply", false,
     [](ConnectionHandle* h, tk3x0sim::Device& d) {
         d.SetFaults(With([](auto& f) {
             // The reply leaves the simulator in three pieces 15 ms apart, yet the trace must show
             // a single REPLY event holding the whole frame.
             f.splitPieces = 3;
             f.splitGap = 15ms;
         }));
         return ReadIdentity(h, 500, 1);
     },
     2,
     [](Wire w) {
         return std::vector<TracedEvent>{{MBUS_TRACE_REQUEST, 0, Framed(w, 1, kReadIdentity)},
                                         {MBUS_TRACE_REPLY, 2, Framed(w, 1, kIdentity)}};
     }},
    // The reply to a timed-out request arrives late and is dropped by the
    // next request, which gets its own.
    {"LateReplyIsDiscardedBeforeTheNextRequest", false,
     [](ConnectionHandle* h, tk3x0sim::Device& d) {
         d.SetFaults(With([](auto& f) { f.delay = 120ms; }));
         // The 120 ms delay outlasts the 30 ms time-out. If the first read does not time out,
         // returning 0 makes the result check fail.
         if (ReadIdentity(h, 30, 1) != MBUS_E_TIMEOUT)
             return 0;
         // Waiting 400 ms puts the delayed reply, sent about 120 ms after the request, on the line
         // before the next read starts.
         std::this_thread::sleep_for(400ms);
         d.SetFaults({});
         return ReadIdentity(h, 500, 1);
     },
     2,
     [](Wire w) {
         // The late transaction-1 reply is reported as DISCARDED with result 0 before request 2
         // goes out, and request 2 then gets its own reply.
         return std::vector<TracedEvent>{{MBUS_TRACE_REQUEST, 0, Framed(w, 1, kReadIdentity)},
                                         {MBUS_TRACE_TIMEOUT, MBUS_E_TIMEOUT, ""},
                                         {MBUS_TRACE_DISCARDED, 0, Framed(w, 1, kIdentity)},
                                         {MBUS_TRACE_REQUEST, 0, Framed(w, 2, kReadIdentity)},
                                         {MBUS_TRACE_REPLY, 2, Framed(w, 2, kIdentity)}};
     }},
};

struct TraceCase
{
    Wire wire;
    Scenario scenario;
};

void PrintTo(const TraceCase& c, std::ostream* out)
{
    *out << WireName(c.wire) << ' ' << c.scenario.name;
}

std::vector<TraceCase> AllCases()
{
    std::vector<TraceCase> cases;
    // Seven scenarios on three wires, minus the serial-only case on TCP, give 20 cases.
    for (Wire wire : {Wire::Tcp, Wire::Rtu, Wire::Ascii})
        for (const Scenario& scenario : kScenarios)
            if (wire != Wire::Tcp || !scenario.serialOnly)
                cases.push_back({wire, scenario});
    return cases;
}

// What the device was asked, for comparing a traced run with an untraced one.
std::vector<std::string> AskedOf(tk3x0sim::Device& device)
{
    std::vector<std::string> asked;
    // Each recorded request becomes its function, address and value joined by colons, so whole
    // request lists compare with one EXPECT_EQ.
    for (const auto& r : device.Requests().Snapshot())
        asked.push_back(std::to_string(r.function) + ":" + std::to_string(r.address) + ":" + std::to_string(r.value));
    return asked;
}

class TraceAgainstSimulator : public testing::TestWithParam<TraceCase>
{};

TEST_P(TraceAgainstSimulator, GivesExactlyTheFramesOnTheLine)
{
    const TraceCase& c = GetParam();
    SimulatedDevice device(c.wire);
    ASSERT_TRUE(device.Started()) << device.Error();
    ConnectionHandle* handle = device.Open();
    ASSERT_NE(handle, nullptr);

    TraceRecorder recorder;
    recorder.Attach(handle);
    EXPECT_EQ(c.scenario.run(handle, device.Device()), c.scenario.result);
    // The handle is closed before the recorder is read, and the recorder outlives the close.
    EXPECT_EQ(Mbus_ComClose(handle), 0);

    const std::vector<TraceRecorder::Entry> entries = recorder.Entries();
    // Events compares kind, result and bytes; framing and time stamps are checked entry by entry
    // below.
    EXPECT_EQ(recorder.Events(), c.scenario.events(c.wire));
    const MBUS_TRACE_FRAMING framing = c.wire == Wire::Tcp   ? MBUS_TRACE_FRAMING_TCP
                                       : c.wire == Wire::Rtu ? MBUS_TRACE_FRAMING_RTU
                                                             : MBUS_TRACE_FRAMING_ASCII;
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].framing, framing) << i;
        if (i > 0) {
            // Time stamps may repeat, but they must never decrease from one event to the next.
            EXPECT_GE(entries[i].timeUs, entries[i - 1].timeUs) << "time stamps go back at event " << i;
        }
    }
}

TEST_P(TraceAgainstSimulator, WithoutCallbackTheSameThingsHappen)
{
    const TraceCase& c = GetParam();
    // Index 0 holds the untraced run and index 1 the traced one.
    std::vector<std::string> asked[2];
    int32_t results[2] = {};
    for (int traced = 0; traced < 2; ++traced) {
        // Each run gets a fresh simulator, so the device's request log holds only that run's
        // requests.
        SimulatedDevice device(c.wire);
        ASSERT_TRUE(device.Started()) << device.Error();
        ConnectionHandle* handle = device.Open();
        ASSERT_NE(handle, nullptr);
        TraceRecorder recorder;
        if (traced)
            recorder.Attach(handle);
        results[traced] = c.scenario.run(handle, device.Device());
        Mbus_ComClose(handle);
        asked[traced] = AskedOf(device.Device());
    }
    // The untraced run must give the scenario's result, and tracing must change neither that
    // result nor the requests the device saw.
    EXPECT_EQ(results[0], c.scenario.result);
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(asked[0], asked[1]);
    // A non-empty request list keeps the comparison from passing on two runs that sent nothing.
    EXPECT_FALSE(asked[0].empty());
}

INSTANTIATE_TEST_SUITE_P(Wires, TraceAgainstSimulator, testing::ValuesIn(AllCases()), [](const auto& param) {
    return std::string(WireName(param.param.wire)) + param.param.scenario.name;
});

uint64_t MonotonicNowUs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds and nanoseconds become microseconds: 2 s and 500,000 ns give 2,000,500.
    return uint64_t(now.tv_sec) * 1000000u + uint64_t(now.tv_nsec) / 1000u;
}

// Callers line trace events up with their own clock, so the base must be
// CLOCK_MONOTONIC and a time-out must show as the time it took.
TEST(TraceTimeStamps, AreMonotonicMicrosecondsAndSpanTheTimeOut)
{
    SimulatedDevice device(Wire::Tcp);
    ASSERT_TRUE(device.Started()) << device.Error();
    ConnectionHandle* handle = device.Open();
    ASSERT_NE(handle, nullptr);
    TraceRecorder recorder;
    recorder.Attach(handle);
    // A silent device turns the single 60 ms attempt into exactly one request event and one
    // time-out event.
    device.Device().SetFaults(With([](auto& f) { f.silent = true; }));

    // The test's own CLOCK_MONOTONIC readings bracket the call, so both trace stamps must fall
    // between them.
    const uint64_t before = MonotonicNowUs();
    EXPECT_EQ(ReadIdentity(handle, 60, 1), MBUS_E_TIMEOUT);
    const uint64_t after = MonotonicNowUs();
    Mbus_ComClose(handle);

    const auto entries = recorder.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_GE(entries[0].timeUs, before);
    EXPECT_LE(entries[1].timeUs, after);
    // The time-out event must come at least the full 60 ms, that is 60,000 µs, after the request.
    EXPECT_GE(entries[1].timeUs - entries[0].timeUs, 60000u);
}

TEST(TraceSetting, ClearedTraceIsNotCalledAndMissingHandleIsRefused)
{
    // A null handle is refused with MBUS_E_FAILED both when setting a trace and when clearing one.
    EXPECT_EQ(Mbus_SetTrace(nullptr, &TraceRecorder::Callback, nullptr), MBUS_E_FAILED);
    EXPECT_EQ(Mbus_SetTrace(nullptr, nullptr, nullptr), MBUS_E_FAILED);

    SimulatedDevice device(Wire::Tcp);
    ASSERT_TRUE(device.Started()) << device.Error();
    ConnectionHandle* handle = device.Open();
    ASSERT_NE(handle, nullptr);
    TraceRecorder first, second;
    // A successful set gives 1; each read then adds a request event and a reply event to the
    // recorder in use.
    EXPECT_EQ(Mbus_SetTrace(handle, &TraceRecorder::Callback, &first), 1);
    EXPECT_EQ(ReadIdentity(handle, 500, 1), 2);
    // Setting a new callback replaces the old one: first keeps its two entries, and second gets
    // the next read's two.
    EXPECT_EQ(Mbus_SetTrace(handle, &TraceRecorder::Callback, &second), 1);
    EXPECT_EQ(ReadIdentity(handle, 500, 1), 2);
    // A null callback clears the trace whatever context is passed, so the third read reaches
    // neither recorder.
    EXPECT_EQ(Mbus_SetTrace(handle, nullptr, &first), 1);
    EXPECT_EQ(ReadIdentity(handle, 500, 1), 2);
    Mbus_ComClose(handle);
    EXPECT_EQ(first.Entries().size(), 2u);
    EXPECT_EQ(second.Entries().size(), 2u);
}

// A callback may switch the trace off itself, for example once it has seen
// what it waited for; that must neither deadlock nor disturb the transaction.
TEST(TraceSetting, CallbackMayClearItsOwnTrace)
{
    SimulatedDevice device(Wire::Rtu);
    ASSERT_TRUE(device.Started()) << device.Error();
    ConnectionHandle* handle = device.Open();
    ASSERT_NE(handle, nullptr);
    // Holds the handle so the callback can clear its own trace, and counts the calls.
    struct Once
    {
        ConnectionHandle* handle;
        int calls = 0;
    } once{handle};
    Mbus_SetTrace(
        handle,
        [](void* context, const MBUS_TRACE_EVENT*) {
            auto* self = static_cast<Once*>(context);
            ++self->calls;
            // Clearing the trace from inside the first event, the request, must stop all further
            // calls, so the count stays 1 across both reads.
            Mbus_SetTrace(self->handle, nullptr, nullptr);
        },
        &once);
    EXPECT_EQ(ReadIdentity(handle, 500, 1), 2);
    EXPECT_EQ(ReadIdentity(handle, 500, 1), 2);
    Mbus_ComClose(handle);
    EXPECT_EQ(once.calls, 1);
}

}  // namespace
}  // namespace mbus_test
