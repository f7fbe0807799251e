// The traffic monitor and the live trend as the main window offers them: the
// banner's buttons and Ctrl+T / Ctrl+G open them beside the running main
// window, the trend is fed by the display tick against the simulator whether
// its window is open or not, the monitor shows the program's own traffic,
// and both come back where they were closed. Pictures of the banner and of
// both windows on a connected program in both shipped languages go to
// $CPL_TEST_OUTPUT_DIR/diagnostics/.

#include "link/DeviceFacts.h"
#include "DeviceWindowFixture.h"

#include "Screenshots.h"
#include "link/TraceSink.h"
#include "ui/controls/BannerButton.h"
#include "ui/controls/CXIcon.h"
#include "ui/controls/NumberField.h"
#include "ui/main/DiagnosticsWindows.h"
#include "ui/traffic/TrafficMonitor.h"
#include "ui/trend/TrendRecorder.h"
#include "ui/trend/TrendWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

using namespace std::chrono_literals;
using linktest::WaitUntil;

namespace {

// The fixture's settings folders outlive the window, which saves the places
// as it goes.
class Diagnostics : public testing::Test, public DeviceWindowFixture
{
protected:
    QString PlacesFile() const { return settingsHome.filePath(QStringLiteral("user/Brennmark/CPL-TK3x0/windows.cfg")); }

    DiagnosticsWindows& Windows() const { return window->Diagnostics(); }
};

struct OpenCase
{
    const char* name;
    std::function<void(Diagnostics&)> open;
    bool traffic;  // else the trend
};

const OpenCase kOpenCases[] = {
    {"traffic button",
     [](Diagnostics& t) { QTest::mouseClick(&t.window->Diagnostics().TrafficButton(), Qt::LeftButton); }, true},
    {"trend button", [](Diagnostics& t) { QTest::mouseClick(&t.window->Diagnostics().TrendButton(), Qt::LeftButton); },
     false},
    {"Ctrl+T", [](Diagnostics& t) { QTest::keyClick(t.window.get(), Qt::Key_T, Qt::ControlModifier); }, true},
    {"Ctrl+G", [](Diagnostics& t) { QTest::keyClick(t.window.get(), Qt::Key_G, Qt::ControlModifier); }, false},
};

TEST_F(Diagnostics, ButtonsAndShortcutsOpenWindowsBesideTheRunningMainWindow)
{
    ASSERT_TRUE(settingsHome.isValid());
    for (const OpenCase& c : kOpenCases) {
        SCOPED_TRACE(c.name);
        // Modal, as the program runs it.
        settings = AppSettings();
        language = LoadShippedLanguage("english");
        ASSERT_TRUE(language);
        window = std::make_unique<CCPL_TK3x0Dlg>(CCPL_TK3x0Dlg::Services{settings, *language, &messages, timing});
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

        c.open(*this);
        QWidget* opened = c.traffic ? static_cast<QWidget*>(Windows().Traffic()) : Windows().Trend();
        ASSERT_NE(opened, nullptr);
        EXPECT_TRUE(opened->isVisible());
        EXPECT_TRUE(opened->isWindow());
        EXPECT_EQ(opened->windowModality(), Qt::NonModal);
        EXPECT_EQ(c.traffic ? Windows().Trend() : static_cast<QWidget*>(Windows().Traffic()), nullptr)
            << "the other window was made too";

        // The new window takes input although the main window is modal (the
        // clicks and keys come the way the window system sends them, where a
        // window blocked by a modal one ignores them)...
        auto* pause = opened->findChild<QPushButton*>();
        ASSERT_NE(pause, nullptr);
        const QString before = pause->text();
        QTest::mouseClick(opened->windowHandle(), Qt::LeftButton, {}, pause->mapTo(opened, pause->rect().center()));
        EXPECT_NE(pause->text(), before) << "the window is blocked by the main window";
        // ...and so does the main window.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Ui().uidField->setFocus();
        Ui().uidField->selectAll();
        QTest::keyClick(window->windowHandle(), Qt::Key_4);
        QTest::keyClick(window->windowHandle(), Qt::Key_2);
        EXPECT_EQ(window->uidValue, 42u);

        // Asked again, the same window comes forward.
        opened->hide();
        c.open(*this);
        EXPECT_EQ(c.traffic ? static_cast<QWidget*>(Windows().Traffic()) : Windows().Trend(), opened);
        EXPECT_TRUE(opened->isVisible());
        window.reset();
    }
}

TEST_F(Diagnostics, ShortcutsWorkFromTheOtherDiagnosticsWindow)
{
    ASSERT_TRUE(Open());
    TrafficMonitor& monitor = Windows().OpenTraffic();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&monitor));
    QTest::keyClick(&monitor, Qt::Key_G, Qt::ControlModifier);
    ASSERT_NE(Windows().Trend(), nullptr);
    EXPECT_TRUE(Windows().Trend()->isVisible());
}

TEST_F(Diagnostics, TheTickFeedsTheTrendWhetherItsWindowIsOpenOrNot)
{
    ASSERT_TRUE(Start(DeviceFacts::kTk310, 20, [](tk3x0sim::Device& d) {
        d.SetRegister(100, 2);  // voltage
        d.SetMeasurement(1234);
    })) << device->Error();
    EXPECT_EQ(Windows().Recorder(), nullptr) << "nothing recorded before a device is online";
    ASSERT_TRUE(ConnectAndWait());
    const auto last = [this](int series) {
        const TrendRecorder* recorder = Windows().Recorder();
        return recorder && recorder->Size() > 0 ? recorder->ValueAt(recorder->Size() - 1, series) : NAN;
    };
    const auto shows = [&](double volts) { return std::abs(last(kInputVoltage) - volts) < 1e-4; };
    ASSERT_TRUE(WaitUntil([&] { return shows(12.34); }, 2s)) << last(kInputVoltage);
    EXPECT_EQ(Windows().Trend(), nullptr) << "recorded without the window";

    device->Device().SetMeasurement(567);
    ASSERT_TRUE(WaitUntil([&] { return shows(5.67); }, 2s)) << last(kInputVoltage);
    const size_t samples = Windows().Recorder()->Size();
    // About four a second, one per display tick.
    QTest::qWait(1000);
    const size_t perSecond = Windows().Recorder()->Size() - samples;
    EXPECT_GE(perSecond, 3u);
    EXPECT_LE(perSecond, 5u);

    TrendWindow& trend = Windows().OpenTrend();
    EXPECT_TRUE(trend.CursorText(trend.ToMs()).contains(QStringLiteral("5.67 V")))
        << trend.CursorText(trend.ToMs()).toStdString();
    EXPECT_GT(trend.PointsDrawn(kInputVoltage), 0u);
}

TEST_F(Diagnostics, TheMonitorShowsTheProgramsOwnTrafficWhileItIsOpen)
{
    ASSERT_TRUE(Start(DeviceFacts::kTk320)) << device->Error();
    ASSERT_TRUE(ConnectAndWait());
    TraceSink& trace = window->Link().Trace();
    EXPECT_FALSE(trace.Listening()) << "traced before anyone looks";

    TrafficMonitor& monitor = Windows().OpenTraffic();
    EXPECT_TRUE(trace.Listening());
    ASSERT_TRUE(WaitUntil([&] { return monitor.Model().rowCount() >= 8; }, 3s));
    const TrafficTableModel& model = monitor.Model();
    bool request = false, reply = false;
    for (int row = 0; row < model.rowCount(); ++row) {
        const TrafficRow& r = model.RowAt(row);
        EXPECT_EQ(r.frame.unit, linktest::SimulatedLink::kUnit) << "row " << row;
        request |= r.Kind() == TrafficKind::Request;
        reply |= r.Kind() == TrafficKind::Reply;
    }
    EXPECT_TRUE(request && reply);

    monitor.close();
    EXPECT_FALSE(trace.Listening());
    const int rows = model.rowCount();
    QTest::qWait(600);
    EXPECT_EQ(model.rowCount(), rows) << "rows came in while the monitor was closed";
}

TEST_F(Diagnostics, WindowsComeBackWhereTheyWereClosed)
{
    ASSERT_TRUE(settingsHome.isValid());
    const QRect trafficPlace(50, 60, 1000, 420);
    const QRect trendPlace(120, 90, 880, 540);
    ASSERT_TRUE(Open());
    Windows().OpenTraffic().setGeometry(trafficPlace);
    Windows().OpenTrend().setGeometry(trendPlace);
    // Closing the main window closes them with it.
    window->done(0);
    EXPECT_FALSE(Windows().Traffic()->isVisible());
    EXPECT_FALSE(Windows().Trend()->isVisible());
    EXPECT_TRUE(QFile::exists(PlacesFile()));
    window.reset();

    ASSERT_TRUE(Open());
    EXPECT_EQ(Windows().OpenTraffic().geometry(), trafficPlace);
    EXPECT_EQ(Windows().OpenTrend().geometry(), trendPlace);
}

class DiagnosticsScreenshots : public testing::TestWithParam<const char*>, public DeviceWindowFixture
{
protected:
    DiagnosticsWindows& Windows() const { return window->Diagnostics(); }
};

// The banner's right end, the traffic button under the pointer.
TEST_P(DiagnosticsScreenshots, BannerButtons)
{
    ASSERT_TRUE(Open(GetParam()));
    BannerButton& traffic = Windows().TrafficButton();
    QEnterEvent enter(QPointF(4, 4), traffic.mapToGlobal(QPointF(4, 4)), traffic.mapToGlobal(QPointF(4, 4)));
    QApplication::sendEvent(&traffic, &enter);
    const QRect banner = Ui().banner->geometry();
    const QRect end(banner.right() + 1 - 360, banner.top(), 360, banner.height());
    QLabel strip;
    strip.setPixmap(window->grab(end));
    strip.setFixedSize(end.size());
    EXPECT_FALSE(
        SaveScreenshot(strip, QStringLiteral("diagnostics"), QStringLiteral("banner-%1").arg(GetParam())).isEmpty());
}

// Both windows on a connected program, with the traffic and values it makes.
TEST_P(DiagnosticsScreenshots, WindowsOnAConnectedProgram)
{
    ASSERT_TRUE(Start(
        DeviceFacts::kTk320, 20,
        [](tk3x0sim::Device& d) {
            d.SetRegister(100, 2);
            d.SetRegister(130, 1);
            d.SetRegister(150, 1);
            d.SetMeasurement(1234);
        },
        GetParam()))
        << device->Error();
    ASSERT_TRUE(ConnectAndWait());
    TrafficMonitor& monitor = Windows().OpenTraffic();
    monitor.resize(1100, 520);
    TrendWindow& trend = Windows().OpenTrend();
    trend.resize(960, 560);
    trend.SetSpanMinutes(1);
    // A measurement that rises and falls, then a device that stops answering
    // for a moment.
    for (int step = 0; step < 16; ++step) {
        device->Device().SetMeasurement(int16_t(500 + 90 * (step < 8 ? step : 16 - step)));
        QTest::qWait(250);
    }
    device->Device().SetFaults([] {
        tk3x0sim::FaultSettings faults;
        faults.silent = true;
        return faults;
    }());
    QTest::qWait(600);
    device->Device().SetFaults({});
    QTest::qWait(800);
    monitor.Drain();
    trend.Redraw();
    // The time-outs in view, a few good rows above them.
    const TrafficTableModel& model = monitor.Model();
    int timeout = 0;
    while (timeout < model.rowCount() && model.RowAt(timeout).Kind() != TrafficKind::Timeout)
        ++timeout;
    EXPECT_LT(timeout, model.rowCount()) << "no time-out traced";
    monitor.Table().scrollTo(model.index(std::max(0, timeout - 6), 0), QAbstractItemView::PositionAtTop);
    EXPECT_FALSE(
        SaveScreenshot(monitor, QStringLiteral("diagnostics"), QStringLiteral("monitor-%1").arg(GetParam())).isEmpty());
    EXPECT_FALSE(
        SaveScreenshot(trend, QStringLiteral("diagnostics"), QStringLiteral("trend-%1").arg(GetParam())).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, DiagnosticsScreenshots, testing::ValuesIn(kShippedLanguages),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
