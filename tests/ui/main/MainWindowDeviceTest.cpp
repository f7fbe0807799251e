// The main window connected through its link to a simulated device: what the
// live display shows, how it follows the device, and that it repaints
// nothing while nothing changes.

#include "link/DeviceFacts.h"
#include "DeviceWindowFixture.h"
#include "tests/params/QtPrinters.h"

#include "ui/controls/CXButton.h"
#include "ui/controls/CXValue.h"
#include "ui/controls/ColorRef.h"
#include "ui/main/DisplayColours.h"

#include <QComboBox>

#include <chrono>
#include <map>

using namespace std::chrono_literals;
using linktest::WaitUntil;

namespace {

class MainWindowOnDevice : public ::testing::Test, public DeviceWindowFixture
{
protected:
    // Indexes the value rows by LiveRow.
    CXValue* Row(LiveRow row) const { return Ui().valueRows[size_t(row)]; }
    QColor Colour(uint32_t colourRef) const { return ColorFromColorRef(colourRef); }

    // Lets the live display tick for a while.
    static void Ticks(std::chrono::milliseconds duration)
    {
        // The predicate never holds, so WaitUntil simply runs the event loop for the whole
        // duration.
        WaitUntil([] { return false; }, duration);
    }
};

TEST_F(MainWindowOnDevice, ATk310ShowsItsStateModeValuesAndSupplyWithinASecond)
{
    ASSERT_TRUE(Start(DeviceFacts::kTk310, 20, [](tk3x0sim::Device& d) {
        d.SetRegister(100, 2);
        // A measurement of 1234 is shown as "12.34" with the suffix " V", that is divided by 100.
        d.SetMeasurement(1234);
    })) << device->Error();
    ASSERT_TRUE(ConnectAndWait()) << Ui().stateLabel->value.toStdString();
    EXPECT_EQ(Ui().stateLabel->valueColor, Colour(DisplayColours::kConnected));
    ASSERT_TRUE(WaitUntil([&] { return !Row(LiveRow::Input1)->isHidden(); }, 1s));
    EXPECT_EQ(Ui().modeLabel->value, Text("MAIN_DEV_MODE_VOLT"));
    EXPECT_EQ(Row(LiveRow::Input1)->value, "12.34");
    EXPECT_EQ(Row(LiveRow::Input1)->suffix, " V");
    EXPECT_FALSE(Row(LiveRow::Output3)->isHidden()) << "relay state";
    // The supply register is divided by 100 and shown with one decimal, so 1234 would read "12.3
    // V".
    const uint16_t supply = device->Device().ReadRegister(7);
    EXPECT_EQ(Ui().voltageLabel->value, QString::asprintf("%.1f V", double(float(supply) / 100.0f)));
    // A zero supply would let the formula above pass without showing anything.
    EXPECT_NE(supply, 0);
    for (QWidget* on : std::initializer_list<QWidget*>{Ui().readButton, Ui().writeButton, Ui().commandList,
                                                       Ui().loadFileButton, Ui().saveFileButton})
        EXPECT_TRUE(on->isEnabled()) << on->metaObject()->className();
}

TEST_F(MainWindowOnDevice, FirmwareAndRelayControlDecideTheRelayButtons)
{
    // Firmware 18 allows the relay button but not the pulse, 19 allows both, and register 103 set
    // to 1 disables both.
    const struct
    {
        uint16_t version;
        uint16_t relayControl;
        bool relay;
        bool pulse;
    } cases[] = {
        {18, 0, true, false},
        {19, 0, true, true},
        {19, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << ", relay control " << c.relayControl);
        ASSERT_TRUE(
            Start(DeviceFacts::kTk310, c.version, [&](tk3x0sim::Device& d) { d.SetRegister(103, c.relayControl); }));
        ASSERT_TRUE(ConnectAndWait());
        // Lets at least one tick pass, so that the buttons reflect the device.
        Ticks(300ms);
        EXPECT_EQ(Ui().relayButton->isEnabled(), c.relay);
        EXPECT_EQ(Ui().pulseButton->isEnabled(), c.pulse);
        if (c.relay) {
            EXPECT_EQ(Ui().relayButton->text, Text("IDC_BUTTON_RELAY_1")) << "the relay is off";
        }
        // Destroys the window before the next case calls Start again.
        window.reset();
    }
}

TEST_F(MainWindowOnDevice, RelayControlTakenByTheDeviceDisablesBothButtonsOnTheNextTick)
{
    ASSERT_TRUE(Start(DeviceFacts::kTk310, 19));
    ASSERT_TRUE(ConnectAndWait());
    ASSERT_TRUE(WaitUntil([&] { return Ui().pulseButton->isEnabled(); }, 1s));
    // The device takes relay control while connected, and the next tick must disable both buttons.
    device->Device().SetRegister(103, 1);
    EXPECT_TRUE(WaitUntil([&] { return !Ui().relayButton->isEnabled() && !Ui().pulseButton->isEnabled(); }, 1s));
}

TEST_F(MainWindowOnDevice, ATk320HasNoRelayAndNoSupplyReading)
{
    ASSERT_TRUE(Start(DeviceFacts::kTk320, 20, [](tk3x0sim::Device& d) { d.SetRegister(100, 2); }));
    // Whatever the buttons showed before.
    Ui().relayButton->setEnabled(true);
    Ui().pulseButton->setEnabled(true);
    ASSERT_TRUE(ConnectAndWait());
    EXPECT_EQ(Ui().voltageLabel->value, "-");
    EXPECT_FALSE(Ui().relayButton->isEnabled());
    EXPECT_FALSE(Ui().pulseButton->isEnabled());
    EXPECT_EQ(Ui().modeLabel->value, Text("MAIN_DEV_MODE_VOLT"));
}

TEST_F(MainWindowOnDevice, ADeviceGoneQuietShowsOfflineWithinATick)
{
    // Short time-outs, so that the identification gives up quickly.
    timing.identifyTimeout = 40;
    timing.identifyAttempts = 2;
    timing.pollTimeout = 40;
    timing.pollAttempts = 1;
    ASSERT_TRUE(Start(DeviceFacts::kTk310, 20, [](tk3x0sim::Device& d) { d.SetRegister(100, 0); }));
    ASSERT_TRUE(ConnectAndWait());
    ASSERT_TRUE(WaitUntil([&] { return !Row(LiveRow::Input1)->isHidden(); }, 1s));

    device->SetSilent(true);
    // Keeps the state, so the link going offline can be timed apart from the display.
    const std::shared_ptr<DeviceLinkState> state = window->Link().linkState;
    ASSERT_TRUE(WaitUntil([&] { return !state->IsOnline(); }, 5s));
    const auto dropped = std::chrono::steady_clock::now();
    // The display must follow within about one 250 ms tick of the link going offline; the 400 ms
    // limit leaves some room.
    ASSERT_TRUE(WaitUntil([&] { return Ui().stateLabel->value == Text("MAIN_STATUS_OFFLINE"); }, 1s));
    EXPECT_LE(std::chrono::steady_clock::now() - dropped, 400ms) << "more than a tick of 250 ms";
    EXPECT_EQ(Ui().stateLabel->valueColor, Colour(DisplayColours::kAlarm));
    EXPECT_EQ(Ui().modeLabel->value, "-");
    EXPECT_EQ(Ui().voltageLabel->value, "-");
    for (CXValue* row : Ui().valueRows)
        EXPECT_TRUE(row->isHidden());
    for (QWidget* off : std::initializer_list<QWidget*>{Ui().readButton, Ui().writeButton, Ui().commandList,
                                                        Ui().relayButton, Ui().pulseButton})
        EXPECT_FALSE(off->isEnabled()) << off->metaObject()->className();
    // The file buttons stay usable while the device is offline.
    EXPECT_TRUE(Ui().loadFileButton->isEnabled());
    EXPECT_TRUE(Ui().saveFileButton->isEnabled());

    // Back without the user doing anything.
    device->SetSilent(false);
    // The link finds the device again on its own once it answers.
    EXPECT_TRUE(WaitUntil([&] { return Ui().stateLabel->value == ConnectedText(); }, 5s));
}

TEST_F(MainWindowOnDevice, TicksWithNothingNewRepaintNothing)
{
    ASSERT_TRUE(Start(DeviceFacts::kTk310, 20, [](tk3x0sim::Device& d) {
        d.SetRegister(100, 2);
        d.SetRegister(130, 1);
        d.SetMeasurement(1234);
    }));
    ASSERT_TRUE(ConnectAndWait());
    // Waits until the live rows have filled in, then lets the display settle before the counting
    // starts.
    ASSERT_TRUE(WaitUntil([&] { return !Row(LiveRow::Output1)->isHidden(); }, 1s));
    Ticks(300ms);

    std::vector<QWidget*> watched(Ui().valueRows.begin(), Ui().valueRows.end());
    for (QWidget* w : std::initializer_list<QWidget*>{
             Ui().stateLabel, Ui().modeLabel, Ui().voltageLabel, Ui().relayButton, Ui().pulseButton, Ui().readButton,
             Ui().writeButton, Ui().loadFileButton, Ui().saveFileButton, Ui().commandList})
        watched.push_back(w);
    std::map<QWidget*, int> paints;
    // Counts Paint events for each widget it filters. It returns false, so the widgets still paint
    // normally.
    struct Counter : QObject
    {
        std::map<QWidget*, int>& paints;
        explicit Counter(std::map<QWidget*, int>& paints) : paints(paints) {}
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints[static_cast<QWidget*>(o)];
            return false;
        }
    } counter(paints);
    for (QWidget* w : watched)
        w->installEventFilter(&counter);

    // At 250 ms per tick, 1100 ms covers four ticks and part of a fifth.
    Ticks(1100ms);  // four ticks and more
    for (QWidget* w : watched)
        EXPECT_EQ(paints[w], 0) << w->metaObject()->className();

    // The count does see a change: the mode switched on the device.
    device->Device().SetRegister(100, 4);
    // Changing the mode must repaint the mode label and the first value row, and must leave the
    // supply label alone.
    EXPECT_TRUE(WaitUntil([&] { return paints[Ui().modeLabel] > 0 && paints[Row(LiveRow::Input1)] > 0; }, 1s));
    EXPECT_EQ(paints[Ui().voltageLabel], 0);
    // The filters are removed before the counter is destroyed at the end of the test.
    for (QWidget* w : watched)
        w->removeEventFilter(&counter);
}

TEST_F(MainWindowOnDevice, ClosingWhileConnectedEndsTheLinkAndClearsTheGrid)
{
    ASSERT_TRUE(Start(DeviceFacts::kTk320));
    ASSERT_TRUE(ConnectAndWait());
    ASSERT_TRUE(window->LiveDisplayRunning());
    window->close();
    // Closing ends the link, stops the live display and empties the grid, without any message to
    // the user.
    EXPECT_EQ(window->Link().linkRunning.load(), 0);
    EXPECT_EQ(window->Link().linkState, nullptr);
    EXPECT_FALSE(window->LiveDisplayRunning());
    EXPECT_TRUE(Ui().grid->groups.empty());
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(MainWindowOnDevice, TheCatalogueFollowsTheConnectedModelWithoutRebuildingTwice)
{
    ASSERT_TRUE(Start(DeviceFacts::kTk320));
    // Before connecting, the selector is on entry 0.
    ASSERT_EQ(window->SelectedEntry(), 0);
    ASSERT_TRUE(ConnectAndWait());
    int builds = 0;
    // Counts selector changes from here on. Connecting has already moved the selector to the
    // device's model.
    QObject::connect(Ui().modelSelector, &QComboBox::currentIndexChanged, [&builds] { ++builds; });
    // Building the catalogue again with the selector already on entry 1 must not change the index,
    // and so must not start a second build.
    window->BuildParameterCatalogue();
    EXPECT_EQ(window->SelectedEntry(), 1);
    EXPECT_EQ(Ui().grid->GetTitle(), Text("TK320_TITLE"));
    EXPECT_EQ(builds, 0) << "the forced entry would have started another build";
}

}  // namespace
