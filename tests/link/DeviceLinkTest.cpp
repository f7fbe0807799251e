/*
 * Tests DeviceLink against simulated TK-310 and TK-320 devices over TCP, RTU and ASCII, with a
 * recording timer and message sink in place of the display timer and the user. LinkFixture builds
 * the link from the simulator's settings, and the tests drive it with ConnectDevice and
 * DisconnectDevice. Meanwhile WaitUntil runs this thread's event loop and watches the live record,
 * the simulator's request log and the notices. The tests cover each model's polling cycle, serial
 * settings with their fallbacks, connecting twice, an unknown model, a device that falls silent
 * and returns, the timing and repetition of the connection notice, unopenable ports, and how fast
 * a disconnect ends the worker mid-identification.
 */
#include "SimulatedLink.h"

#include "FileRights.h"
#include "RecordingMessages.h"
#include "app/BuiltInTexts.h"
#include "app/CLanguage.h"
#include "app/TextFormat.h"
#include "link/DeviceLink.h"
#include "link/DeviceLinkState.h"
#include "tools/sim/ConfigTable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QString>

using namespace linktest;
using namespace std::chrono_literals;
using tk3x0sim::ConfigTable;

namespace {

// Pauses and time-outs shortened for the retry logic; the order of events
// and the counting stay the product's. A silent identification takes 31
// times identifyTimeout, which is also how long this thread may be held up
// before a count it checks is off by one identification.
LinkTiming FastTiming(uint32_t identifyTimeout)
{
    // Starts from a default LinkTiming, so any field not set here keeps its default value.
    LinkTiming timing;
    timing.cyclePause = 5ms;
    timing.reopenPause = 5ms;
    timing.identifyTimeout = identifyTimeout;
    timing.pollTimeout = 5;
    return timing;
}

// The members are declared in the order the link needs: settings, timer, messages and language are
// constructed before link and handed to it, and link is destroyed before them.
class LinkFixture
{
public:
    explicit LinkFixture(SimulatedLink& device, LinkTiming timing = {})
        : settings(device.Settings()), link(settings, timer, messages, language, timing)
    {}

    // False while there is no live record, as before a connect or after a disconnect.
    bool Online() const { return link.linkState && link.linkState->IsOnline(); }
    // Counts only notices whose text is exactly the key; one with an access hint appended after it
    // is not counted.
    size_t Notices() const
    {
        const auto texts = messages.Texts();
        return size_t(std::count(texts.begin(), texts.end(), QStringLiteral("MSG_DEV_CONN_POOL")));
    }

    AppSettings settings;
    RecordingTimer timer;
    RecordingMessages messages;
    CLanguage language;
    DeviceLink link;
};

struct WireModel
{
    Wire wire;
    uint16_t model;
};

void PrintTo(const WireModel& c, std::ostream* os)
{
    *os << WireName(c.wire) << " " << ModelName(c.model);
}

class LinkOverWire : public testing::TestWithParam<WireModel>
{
protected:
    void SetUp() override { EnsureApplication(); }
};

TEST_P(LinkOverWire, ComesOnlinePublishesTheLiveRegistersAndPollsTheModelsBlocks)
{
    SimulatedLink device(GetParam().wire, GetParam().model, 23);
    ASSERT_TRUE(device.Started()) << device.Error();
    // Values that tell the fields apart, so a register in the wrong field shows.
    device.Device().SetRegister(100, 2);  // voltage input: register 6 is the measurement
    // SetSensor fills registers 11 and 12, which LiveValuesOf reads back as temperature and
    // humidity.
    device.Device().SetMeasurement(-1234);
    device.Device().SetSensor(-215, 551);
    // Registers 4 and 5 are the counter's high and low words: 0x0001 and 0x8002 give the 0x18002
    // checked below.
    device.Device().SetRegister(4, 0x0001);
    device.Device().SetRegister(5, 0x8002);
    device.Device().SetRegister(130, 1);
    device.Device().SetRegister(101, 4);
    // Register 150 is read as output mode only for the TK-320, and 103 as relay control only for
    // the TK-310, so each model gets a non-zero value in a field it publishes.
    if (GetParam().model == ConfigTable::kTk320)
        device.Device().SetRegister(150, 1);
    else
        device.Device().SetRegister(103, 1);
    LinkFixture f(device);

    const auto started = std::chrono::steady_clock::now();
    // The display timer must be running with a 250 ms period as soon as ConnectDevice returns,
    // before the device is online.
    ASSERT_EQ(f.link.ConnectDevice(), 1);
    EXPECT_EQ(f.link.linkRunning, 1);
    EXPECT_TRUE(f.timer.running);
    EXPECT_EQ(f.timer.period, 250);
    ASSERT_TRUE(WaitUntil([&] { return f.Online(); }, 1s)) << "not online within a second";
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);

    const LiveValues expected = LiveValuesOf(device.Device());
    EXPECT_EQ(expected.modelId, GetParam().model);
    EXPECT_EQ(expected.version, 23);
    // The whole record must equal what the registers give, field by field, within two seconds.
    EXPECT_TRUE(WaitUntil([&] { return f.link.linkState->Snapshot() == expected; }, 2s));
    const LiveValues live = f.link.linkState->Snapshot();
    EXPECT_EQ(live.counter, 0x18002u);
    EXPECT_EQ(live.inputValue, -1234);

    // One cycle on the wire: identification, then the model's blocks in order.
    const std::vector<std::pair<uint16_t, uint16_t>> cycle =
        GetParam().model == ConfigTable::kTk310
            ? std::vector<std::pair<uint16_t, uint16_t>>{{0, 2}, {2, 6}, {11, 4}, {16, 1}, {100, 4}, {130, 1}}
            : std::vector<std::pair<uint16_t, uint16_t>>{{0, 2},   {2, 5},   {11, 2}, {16, 2},
                                                         {100, 4}, {130, 1}, {150, 1}};
    const auto requests = device.Requests();
    std::vector<std::pair<uint16_t, uint16_t>> seen;
    for (const auto& r : requests) {
        // Polling sends only function-3 reads, each to the simulator's unit.
        EXPECT_EQ(r.function, 3);
        EXPECT_EQ(r.unit, SimulatedLink::kUnit);
        seen.emplace_back(r.address, r.value);
    }
    ASSERT_GE(seen.size(), cycle.size());
    // Only the first cycle is compared, since the log keeps growing while the worker polls.
    EXPECT_EQ(std::vector(seen.begin(), seen.begin() + cycle.size()), cycle);

    // A normal disconnect drops the live record and stops the timer, and a session with an
    // answering device shows no message at all.
    EXPECT_EQ(f.link.DisconnectDevice(), 1);
    EXPECT_EQ(f.link.linkRunning, 0);
    EXPECT_FALSE(f.link.linkState);
    EXPECT_FALSE(f.timer.running);
    EXPECT_TRUE(f.messages.Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, LinkOverWire,
    testing::Values(WireModel{Wire::Tcp, ConfigTable::kTk310}, WireModel{Wire::Tcp, ConfigTable::kTk320},
                    WireModel{Wire::Rtu, ConfigTable::kTk310}, WireModel{Wire::Rtu, ConfigTable::kTk320},
                    WireModel{Wire::Ascii, ConfigTable::kTk310}, WireModel{Wire::Ascii, ConfigTable::kTk320}),
    [](const auto& param) {
        return std::string(WireName(param.param.wire)) + (param.param.model == ConfigTable::kTk310 ? "Tk310" : "Tk320");
    });

// The serial line follows the settings, with their fallbacks for values out
// of range; the device answers only on a line set exactly like its own.
class SerialLineSettings : public testing::TestWithParam<SerialLine>
{
protected:
    void SetUp() override { EnsureApplication(); }
};

TEST_P(SerialLineSettings, DeviceAnswersOnTheLineTheSettingsGive)
{
    const SerialLine line = GetParam();
    // Protocol 1 selects ASCII and any other value RTU, matching how the link is expected to read
    // the setting.
    SimulatedLink device(line.protocol == 1 ? Wire::Ascii : Wire::Rtu, ConfigTable::kTk310, 20, line);
    ASSERT_TRUE(device.Started()) << device.Error();
    LinkFixture f(device);
    f.link.ConnectDevice();
    EXPECT_TRUE(WaitUntil([&] { return f.Online(); }, 2s));
}

// The first case expects protocol 1 with speed and framing index 2 to give 4800 baud, odd parity,
// seven data bits and one stop bit. The last expects speed index 0 to give 1200 baud, and framing
// index 7 to fall back to no parity with two stop bits.
INSTANTIATE_TEST_SUITE_P(Lines, SerialLineSettings,
                         testing::Values(SerialLine{1, 2, 2, {4800, 'O', 7, 1}},
                                         // speed index out of range: 9600; framing 0: no parity, two stop bits
                                         SerialLine{0, 9, 0, {9600, 'N', 8, 2}},
                                         // any protocol but 1 is RTU; negative speed index: 9600
                                         SerialLine{2, -1, 1, {9600, 'E', 8, 1}},
                                         SerialLine{0, 0, 7, {1200, 'N', 8, 2}}),
                         [](const auto& param) {
                             const tk3x0sim::LineSettings& l = param.param.line;
                             return "Baud" + std::to_string(l.baud) + "_" + std::to_string(l.dataBits) + l.parity +
                                    std::to_string(l.stopBits);
                         });

class LinkLifecycle : public testing::Test
{
protected:
    void SetUp() override { EnsureApplication(); }
};

// A second ConnectDevice returns 1 but keeps the same state record, starts the timer no second
// time and opens no second TCP connection. A disconnect closes the connection, and a repeated
// disconnect still returns 1.
TEST_F(LinkLifecycle, ConnectingTwiceKeepsTheRunningLink)
{
    SimulatedLink device(Wire::Tcp, ConfigTable::kTk310);
    ASSERT_TRUE(device.Started()) << device.Error();
    LinkFixture f(device);
    ASSERT_EQ(f.link.ConnectDevice(), 1);
    const DeviceLinkState* first = f.link.linkState.get();
    EXPECT_EQ(f.link.ConnectDevice(), 1);
    EXPECT_EQ(f.link.linkState.get(), first);
    EXPECT_EQ(f.timer.starts, 1);
    ASSERT_TRUE(WaitUntil([&] { return f.Online(); }, 1s));
    EXPECT_EQ(device.Tcp().ConnectionCount(), 1u);

    f.link.DisconnectDevice();
    EXPECT_TRUE(WaitUntil([&] { return device.Tcp().ConnectionCount() == 0; }, 1s))
        << "the connection stays open after disconnecting";
    EXPECT_EQ(f.link.DisconnectDevice(), 1);
}

TEST_F(LinkLifecycle, UnknownModelStaysOfflineOnTheSameConnectionWithoutNotice)
{
    SimulatedLink device(Wire::Tcp, ConfigTable::kTk310);
    ASSERT_TRUE(device.Started()) << device.Error();
    tk3x0sim::FaultSettings faults;
    // The identification is answered with a model ID the link does not know.
    faults.modelIdOverride = 30;
    device.Device().SetFaults(faults);
    LinkFixture f(device);
    f.link.ConnectDevice();
    // Well past ten passes: an identification answered with two registers
    // is no failure, whatever the model.
    ASSERT_TRUE(WaitUntil([&] { return device.ReadsOf(0) >= 15; }, 5s));
    EXPECT_FALSE(f.link.linkState->IsOnline());
    EXPECT_TRUE(f.link.linkState->HasConnection());
    EXPECT_EQ(device.Tcp().ConnectionCount(), 1u);
    EXPECT_EQ(device.Requests().size(), device.ReadsOf(0)) << "live blocks polled for an unknown model";
    // Runs queued calls once more, so a notice posted from the worker would be recorded before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.messages.Entries().empty());
}

TEST_F(LinkLifecycle, PulledCableDropsOnlineAndThePluggedBackDeviceComesOnlineAgain)
{
    SimulatedLink device(Wire::Tcp, ConfigTable::kTk310);
    ASSERT_TRUE(device.Started()) << device.Error();
    LinkFixture f(device, FastTiming(20));
    f.link.ConnectDevice();
    ASSERT_TRUE(WaitUntil([&] { return f.Online(); }, 1s));

    device.SetSilent(true);
    const size_t before = device.ReadsOf(0);
    // After the rest of a cycle of failing blocks, one identification.
    ASSERT_TRUE(WaitUntil([&] { return !f.Online(); }, 5s));
    // Six allows the five reads of one identification plus one more; a second failed
    // identification would pass that.
    EXPECT_LE(device.ReadsOf(0) - before, 5u + 1u) << "online dropped only after a second identification";

    device.SetSilent(false);
    // Once the device answers again, the same link must come online within ten seconds, and the
    // outage must bring no notice.
    EXPECT_TRUE(WaitUntil([&] { return f.Online(); }, 10s));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.Notices(), 0u);
}

TEST_F(LinkLifecycle, UnansweredIdentificationEndsItsCycleWithThePauseBeforeTheReopen)
{
    SimulatedLink device(Wire::Tcp, ConfigTable::kTk310);
    ASSERT_TRUE(device.Started()) << device.Error();
    device.SetSilent(true);
    // A silent identification takes 31 times 2 ms; the cycle pause is what
    // separates one identification from the next.
    LinkTiming timing = FastTiming(2);
    timing.cyclePause = 400ms;
    LinkFixture f(device, timing);

    const auto started = std::chrono::steady_clock::now();
    f.link.ConnectDevice();
    // The first read of the fourth identification comes after three cycles.
    ASSERT_TRUE(WaitUntil([&] { return device.ReadsOf(0) >= 3u * 5u + 1u; }, 10s));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 3 * timing.cyclePause)
        << "the connection was reopened without the cycle's pause";
}

TEST_F(LinkLifecycle, NoticeComesOnceOnTheTenthFailedAttemptAndAgainOnlyAfterAnAnswer)
{
    SimulatedLink device(Wire::Tcp, ConfigTable::kTk310);
    ASSERT_TRUE(device.Started()) << device.Error();
    device.SetSilent(true);
    LinkFixture f(device, FastTiming(5));
    f.link.ConnectDevice();

    // Every attempt opens the connection and identifies with five reads; the
    // notice comes with the tenth open, after nine silent identifications.
    ASSERT_TRUE(WaitUntil([&] { return f.Notices() == 1; }, 10s));
    const size_t readsAtNotice = device.ReadsOf(0);
    EXPECT_GE(readsAtNotice, 9u * 5u);
    EXPECT_LT(readsAtNotice, 10u * 5u);
    // By 80 reads, sixteen identifications, there must still be only one notice: the count does
    // not restart on its own.
    ASSERT_TRUE(WaitUntil([&] { return device.ReadsOf(0) >= 16u * 5u; }, 20s));
    EXPECT_EQ(f.Notices(), 1u);
    const auto entry = f.messages.Entries().front();
    EXPECT_EQ(entry.caption, QStringLiteral("MSG_TITLE_INFORMATION"));
    EXPECT_EQ(entry.icon, UserMessages::Icon::Information);

    // An answer resets the counting, so going silent again brings a second notice only after
    // another nine identifications, at least 45 more reads.
    device.SetSilent(false);
    ASSERT_TRUE(WaitUntil([&] { return f.Online(); }, 5s));
    device.SetSilent(true);
    const size_t readsAtSilence = device.ReadsOf(0);
    ASSERT_TRUE(WaitUntil([&] { return f.Notices() == 2; }, 10s));
    EXPECT_GE(device.ReadsOf(0) - readsAtSilence, 9u * 5u);
}

// The notice box blocks Show until ten more reads of register 0 arrive, so the count proves the
// worker keeps identifying while the box is open.
TEST_F(LinkLifecycle, NoticeIsShownWhileTheWorkerGoesOnTrying)
{
    SimulatedLink device(Wire::Tcp, ConfigTable::kTk310);
    ASSERT_TRUE(device.Started()) << device.Error();
    device.SetSilent(true);

    // A user who does not close the box for a while.
    class SlowUser : public RecordingMessages
    {
    public:
        // Records the notice first, then waits up to five seconds for ten more reads and keeps the
        // number seen.
        Answer Show(const QString& text, const QString& caption, Icon icon) override
        {
            RecordingMessages::Show(text, caption, icon);
            const size_t reads = device->ReadsOf(0);
            WaitUntil([&] { return device->ReadsOf(0) >= reads + 10; }, 5s);
            readsWhileShown = device->ReadsOf(0) - reads;
            return Answer::Ok;
        }
        // Set after construction, because a local class cannot capture the test's locals.
        SimulatedLink* device = nullptr;
        size_t readsWhileShown = 0;
    } user;
    user.device = &device;
    AppSettings settings = device.Settings();
    RecordingTimer timer;
    CLanguage language;
    DeviceLink link(settings, timer, user, language, FastTiming(2));
    link.ConnectDevice();
    ASSERT_TRUE(WaitUntil([&] { return !user.Entries().empty(); }, 10s));
    EXPECT_GE(user.readsWhileShown, 10u);
}

// Only the exact name means TCP; anything else is a serial port name, and
// one that cannot be opened brings the notice on the tenth attempt.
class PortThatCannotBeOpened : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override { EnsureApplication(); }
};

TEST_P(PortThatCannotBeOpened, IsRetriedWithTheNoticeOnTheTenthAttemptAndNoTcpConnection)
{
    SimulatedLink device(Wire::Tcp, ConfigTable::kTk310);
    ASSERT_TRUE(device.Started()) << device.Error();
    QTemporaryDir noPorts;
    ::setenv("MBUS_COM_DIR", noPorts.path().toLocal8Bit().constData(), 1);
    LinkFixture f(device, FastTiming(5));
    f.settings.portName = QString::fromUtf8(GetParam());

    const auto started = std::chrono::steady_clock::now();
    f.link.ConnectDevice();
    ASSERT_TRUE(WaitUntil([&] { return f.Notices() == 1; }, 5s));
    // Nine pauses between the ten attempts.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 9 * FastTiming(5).reopenPause);
    EXPECT_FALSE(f.link.linkState->HasConnection());
    EXPECT_EQ(device.Tcp().ConnectionCount(), 0u);
    EXPECT_TRUE(device.Requests().empty());
    // A predicate that never holds just runs the event loop for 100 ms, giving a second notice
    // time to appear.
    WaitUntil([] { return false; }, 100ms);
    EXPECT_EQ(f.Notices(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Names, PortThatCannotBeOpened,
                         testing::Values("modbus tcp", "MODBUS TCP", "Modbus TCP ", "COM7"),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

struct PortFileCase
{
    const char* name;
    mode_t mode;
    bool hint;  // the notice tells how to get access
};

void PrintTo(const PortFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class PortFileThatCannotBeOpened : public testing::TestWithParam<PortFileCase>
{
protected:
    void SetUp() override { EnsureApplication(); }
};

// A port that exists but may not be opened gets the notice with the way to
// get access; one that opens but is no serial device gets the plain notice.
TEST_P(PortFileThatCannotBeOpened, NoticeTellsHowToGetAccessOnlyWhenPermissionIsMissing)
{
    SimulatedLink device(Wire::Tcp, ConfigTable::kTk310);
    ASSERT_TRUE(device.Started()) << device.Error();
    QTemporaryDir ports;
    const QString port = ports.filePath(QStringLiteral("COM7"));
    {
        QFile file(port);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Mode 0 takes every permission away, and 0600 lets the owner open a plain file that is no
    // serial device.
    ASSERT_EQ(::chmod(port.toLocal8Bit().constData(), GetParam().mode), 0);
    ::setenv("MBUS_COM_DIR", ports.path().toLocal8Bit().constData(), 1);
    const OrdinaryFileRights ordinaryRights;
    LinkFixture f(device, FastTiming(5));
    f.settings.portName = QStringLiteral("COM7");

    f.link.ConnectDevice();
    ASSERT_TRUE(WaitUntil([&] { return !f.messages.Entries().empty(); }, 5s));
    f.link.DisconnectDevice();
    ::unsetenv("MBUS_COM_DIR");

    const QString notice = f.messages.Entries().front().text;
    // The expected hint is the built-in MSG_DEV_PORT_ACCESS text formatted with the port name, and
    // it follows the key after a blank line.
    const QString hint = FormatText(*BuiltInText(QStringLiteral("MSG_DEV_PORT_ACCESS")), QStringLiteral("COM7"));
    EXPECT_EQ(notice, GetParam().hint ? QStringLiteral("MSG_DEV_CONN_POOL\n\n") + hint : "MSG_DEV_CONN_POOL");
}

INSTANTIATE_TEST_SUITE_P(Modes, PortFileThatCannotBeOpened,
                         testing::Values(PortFileCase{"NoPermission", 0, true},
                                         PortFileCase{"NotASerialDevice", 0600, false}),
                         [](const auto& param) { return std::string(param.param.name); });

struct StopCase
{
    size_t attemptUnderWay;  // of the identification's five
    std::chrono::milliseconds limit;
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << "attempt " << c.attemptUnderWay << " under way, limit " << c.limit.count() << " ms";
}

class DisconnectDuringIdentification : public testing::TestWithParam<StopCase>
{
protected:
    void SetUp() override { EnsureApplication(); }
};

TEST_P(DisconnectDuringIdentification, ReturnsInTimeWithTheWorkerEndedAndTheConnectionClosed)
{
    SimulatedLink device(Wire::Tcp, ConfigTable::kTk310);
    ASSERT_TRUE(device.Started()) << device.Error();
    device.SetSilent(true);
    LinkFixture f(device);
    f.link.ConnectDevice();
    // Waits until the given read of the silent identification has been sent, so the disconnect
    // comes while that read waits for its time-out.
    ASSERT_TRUE(WaitUntil([&] { return device.ReadsOf(0) >= GetParam().attemptUnderWay; }, 10s));

    // A weak_ptr watches the record without keeping it alive, so expiry shows no one holds it
    // after the disconnect.
    std::weak_ptr<DeviceLinkState> state = f.link.linkState;
    const auto started = std::chrono::steady_clock::now();
    f.link.DisconnectDevice();
    EXPECT_LT(std::chrono::steady_clock::now() - started, GetParam().limit);
    EXPECT_TRUE(state.expired()) << "the record outlives the disconnect";
    EXPECT_TRUE(WaitUntil([&] { return device.Tcp().ConnectionCount() == 0; }, 1s));
    // The read under way at the disconnect must be the last, so the count stays where the wait
    // left it.
    EXPECT_EQ(device.ReadsOf(0), GetParam().attemptUnderWay) << "an attempt was started after the stop";
}

// In the second attempt (500 ms) the remaining attempts would take 7 s; in
// the fifth (4000 ms) the attempt itself is the bound.
INSTANTIATE_TEST_SUITE_P(Attempts, DisconnectDuringIdentification,
                         testing::Values(StopCase{2, 1500ms}, StopCase{5, 5000ms}),
                         [](const auto& param) { return "Attempt" + std::to_string(param.param.attemptUnderWay); });

}  // namespace
