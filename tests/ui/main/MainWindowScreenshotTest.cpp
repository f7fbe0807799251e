// Pictures of the connected main window for a person to look at, in both
// shipped languages: $CPL_TEST_OUTPUT_DIR/main-window/.

#include "link/DeviceFacts.h"
#include "DeviceWindowFixture.h"

#include "Screenshots.h"
#include "ui/controls/CXButton.h"
#include "ui/controls/CXValue.h"

#include <QDir>

namespace {

// One picture to take: the name follows the language in the file name, the model is what the
// simulated device reports, and setup fills the simulated device's registers and readings before
// the window connects.
struct Screen
{
    const char* name;
    uint16_t model;
    DeviceWindowFixture::Setup setup;
};

// Each entry is shot once per language of the run; the values set are those the picture is meant
// to show and reach the window only through the read after connecting.
const Screen kScreens[] = {
    {"tk310-mode0", DeviceFacts::kTk310, [](tk3x0sim::Device& d) { d.SetRegister(100, 0); }},
    {"tk310-mode2", DeviceFacts::kTk310,
     [](tk3x0sim::Device& d) {
         d.SetRegister(100, 2);
         d.SetRegister(130, 1);
         d.SetMeasurement(1234);
     }},
    {"tk310-mode4", DeviceFacts::kTk310,
     [](tk3x0sim::Device& d) {
         d.SetRegister(100, 4);
         d.SetMeasurement(-215);
     }},
    {"tk310-mode8", DeviceFacts::kTk310,
     [](tk3x0sim::Device& d) {
         d.SetRegister(100, 8);
         d.SetRegister(101, 2);
         d.SetSensor(231, 45);
     }},
    {"tk320-mode0", DeviceFacts::kTk320,
     [](tk3x0sim::Device& d) {
         d.SetRegister(100, 0);
         d.SetRegister(150, 3);
         d.SetRegister(151, 550);
     }},
    {"tk320-mode2", DeviceFacts::kTk320,
     [](tk3x0sim::Device& d) {
         d.SetRegister(100, 2);
         d.SetRegister(130, 1);
         d.SetRegister(150, 1);
         d.SetMeasurement(1234);
     }},
    {"tk320-mode8", DeviceFacts::kTk320,
     [](tk3x0sim::Device& d) {
         d.SetRegister(100, 8);
         d.SetRegister(101, 1);
         d.SetRegister(103, 1);
         d.SetRegister(150, 2);
         d.SetSensor(-9999, 9999);
     }},
    {"tk320-mode11", DeviceFacts::kTk320,
     [](tk3x0sim::Device& d) {
         d.SetRegister(100, 11);
         d.SetRegister(150, 4);
         d.SetRegister(151, 1200);
     }},
};

// Parameterised by the language name, which leads every file name, e.g. "english-tk310-mode2".
class MainWindowScreenshots : public testing::TestWithParam<const char*>, public DeviceWindowFixture
{};

TEST_P(MainWindowScreenshots, ConnectedInEveryShownMode)
{
    // All screens run in one test, so each pass starts the device and window afresh; SCOPED_TRACE
    // names the screen that failed.
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        ASSERT_TRUE(Start(screen.model, 20, screen.setup, GetParam()));
        ASSERT_TRUE(ConnectAndWait());
        // The grid shows the device's own model, as after the first read.
        window->BuildParameterCatalogue();
        // Value rows stay hidden until live values arrive, so waiting up to a second for the first
        // row keeps the picture from showing empty rows.
        ASSERT_TRUE(linktest::WaitUntil([&] { return !Ui().valueRows[0]->isHidden(); }, std::chrono::seconds(1)));
        const QString path = SaveScreenshot(*window, QStringLiteral("main-window"),
                                            QStringLiteral("%1-%2").arg(GetParam(), screen.name));
        // An empty path counts as a failed save.
        EXPECT_FALSE(path.isEmpty());
        // The window is dropped at the end of each pass so that the next Start opens its own.
        window.reset();
    }
}

// Connected with the button, as the user does: its caption and icon change
// and the grid holds what the read after connecting brought.
TEST_P(MainWindowScreenshots, ConnectedWithTheButton)
{
    // No ConnectAndWait follows here: the click below does the connecting.
    ASSERT_TRUE(Start(
        DeviceFacts::kTk310, 20,
        [](tk3x0sim::Device& d) {
            d.SetRegister(100, 2);
            d.SetRegister(130, 1);
            d.SetMeasurement(1234);
        },
        GetParam()));
    Ui().connectButton->click();
    // Waits up to five seconds until the grid and connect button are enabled and the first value
    // row is shown, i.e. until connecting and the read after it have finished.
    ASSERT_TRUE(linktest::WaitUntil(
        [&] { return Ui().grid->isEnabled() && Ui().connectButton->isEnabled() && !Ui().valueRows[0]->isHidden(); },
        std::chrono::seconds(5)));
    EXPECT_FALSE(
        SaveScreenshot(*window, QStringLiteral("main-window"), QStringLiteral("%1-connected-by-click").arg(GetParam()))
            .isEmpty());
}

TEST_P(MainWindowScreenshots, NotConnected)
{
    // Opened without Start, so there is no simulated device and the picture shows the first state.
    ASSERT_TRUE(Open(GetParam()));
    EXPECT_FALSE(
        SaveScreenshot(*window, QStringLiteral("main-window"), QStringLiteral("%1-not-connected").arg(GetParam()))
            .isEmpty());
}

// The name generator makes the language the instance's suffix, e.g.
// ShippedLanguages/MainWindowScreenshots.NotConnected/english.
INSTANTIATE_TEST_SUITE_P(ShippedLanguages, MainWindowScreenshots, testing::ValuesIn(kShippedLanguages),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
