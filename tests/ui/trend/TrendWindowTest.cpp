// The live trend window on a few minutes of values from the device
// simulator: the time span, the series check boxes, pause, the value under
// the cursor, both exports, and screenshots in both shipped languages.

#include "tests/link/SimulatedLink.h"

#include "RecordingMessages.h"
#include "Screenshots.h"
#include "app/CLanguage.h"
#include "app/WindowPlaces.h"
#include "ui/trend/TrendChartView.h"
#include "ui/trend/TrendRecorder.h"
#include "ui/trend/TrendWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 2024-03-01T10:00:00Z
constexpr qint64 kStart = 1709287200000;
// Samples are recorded at this interval, four a second, so five minutes give 5 * 60 * 1000 / 250 =
// 1200 samples.
constexpr qint64 kTickMs = 250;

// A simulated TK-320 measuring voltage with the voltage output following it,
// read every display tick for `minutes`; the digital sensor is switched on
// for the last minute.
void RecordSimulatedMinutes(TrendRecorder& recorder, int minutes)
{
    // `now` is declared before the device so the clock lambda can capture it by reference; the
    // loop below then moves the device's time forward tick by tick.
    qint64 now = 0;
    tk3x0sim::DeviceOptions options;
    options.modelId = tk3x0sim::ConfigTable::kTk320;
    options.clock = [&now] { return std::chrono::milliseconds(now); };
    tk3x0sim::Device device(options);
    device.SetRegister(100, 2);  // voltage
    device.SetRegister(130, 1);  // conversion on
    device.SetRegister(150, 1);  // output follows the input, as a voltage
    const qint64 end = qint64(minutes) * 60 * 1000;
    for (now = 0; now < end; now += kTickMs) {
        // 60000 ms is a whole number of ticks (240), so the loop lands exactly on this time. With
        // minutes = 1 the sensor is switched on at the very first tick.
        if (now == end - 60 * 1000) {
            device.SetRegister(100, 8);  // digital sensor
            device.SetRegister(101, 1);
        }
        // Times are offset by kStart so that the recorder's times, the window's clock and the
        // expected cursor text all share one time base.
        recorder.Add(kStart + now, linktest::LiveValuesOf(device));
    }
}

class TrendWindowTest : public testing::Test
{
protected:
    // Loads the language, fills the recorder, then builds a window whose clock stays fixed one
    // tick after the last sample.
    void Open(const char* languageFile, int minutes = 5)
    {
        ASSERT_TRUE(language.Load(QStringLiteral(CPL_LANG_SOURCE_DIR) + u'/' + QString::fromLatin1(languageFile)));
        RecordSimulatedMinutes(recorder, minutes);
        // For five minutes the last sample is at 1199 * 250 = 299750 ms after kStart; adding one
        // tick gives exactly 300000 ms.
        const qint64 now = recorder.TimeAt(recorder.Size() - 1) + kTickMs;
        window = std::make_unique<TrendWindow>(recorder, language, messages, nullptr, nullptr, [now] { return now; });
        window->resize(960, 600);
        window->show();
        // Pending show and resize events are handled before the explicit Redraw, so the first plot
        // is drawn at 960 by 600.
        QApplication::processEvents();
        window->Redraw();
    }

    TrendRecorder recorder;
    CLanguage language;
    RecordingMessages messages;
    std::unique_ptr<TrendWindow> window;
};

TEST_F(TrendWindowTest, SpanChoosesTheTimeOnThePlot)
{
    Open("english.lng");
    // The clock is fixed, so every span must end at this same time and differ only in where it
    // starts.
    const qint64 now = window->ToMs();
    for (int minutes : {1, 5, 15, 60}) {
        window->SetSpanMinutes(minutes);
        EXPECT_EQ(window->ToMs() - window->FromMs(), minutes * 60 * 1000);
        EXPECT_EQ(window->ToMs(), now);
    }
    // Span 0 means everything recorded, so the plot starts at the first sample.
    window->SetSpanMinutes(0);
    EXPECT_EQ(window->FromMs(), kStart) << "everything recorded";
    // The last minute holds only the sensor's values.
    window->SetSpanMinutes(1);
    EXPECT_EQ(window->PointsDrawn(kInputVoltage), 0u);
    EXPECT_GT(window->PointsDrawn(kHumidity), 0u);
    window->SetSpanMinutes(5);
    EXPECT_GT(window->PointsDrawn(kInputVoltage), 0u);
}

TEST_F(TrendWindowTest, DrawsAFewPointsPerPixelColumnOfManyHoursOfSamples)
{
    // 180 minutes give 43200 samples. The check allows at most four points per device pixel
    // column, 3840 at 960 pixels and ratio 1, and fewer than a tenth of the samples, 4320.
    Open("english.lng", 180);
    window->SetSpanMinutes(0);
    const size_t samples = recorder.Size();
    const size_t drawn = window->PointsDrawn(kInputVoltage);
    EXPECT_GT(drawn, 0u);
    EXPECT_LE(drawn, size_t(4 * window->width() * window->devicePixelRatioF()));
    EXPECT_LT(drawn * 10, samples);
}

TEST_F(TrendWindowTest, UncheckedSeriesAreNotDrawnAndPauseHoldsThePlot)
{
    Open("english.lng");
    EXPECT_GT(window->PointsDrawn(kConverted), 0u);
    window->SetSeriesShown(kConverted, false);
    EXPECT_EQ(window->PointsDrawn(kConverted), 0u);
    // A hidden series is left out of the cursor text as well as the plot, while the shown series
    // stay in it.
    EXPECT_FALSE(window->CursorText(kStart).contains(QStringLiteral("Converted")));
    EXPECT_TRUE(window->CursorText(kStart).contains(QStringLiteral("Input voltage: ")));

    // While paused, the new span is held back and the plot keeps its earlier five minutes;
    // unpausing applies the one-minute span.
    window->SetPaused(true);
    window->SetSpanMinutes(1);
    EXPECT_EQ(window->ToMs() - window->FromMs(), 5 * 60 * 1000) << "redrawn while paused";
    window->SetPaused(false);
    EXPECT_EQ(window->ToMs() - window->FromMs(), 60 * 1000);
}

TEST_F(TrendWindowTest, AMinimisedWindowDrawsNothing)
{
    // This test builds its own window because it needs a clock that moves: each call advances 1000
    // ms, so every redraw changes ToMs.
    ASSERT_TRUE(language.Load(QStringLiteral(CPL_LANG_SOURCE_DIR) + QStringLiteral("/english.lng")));
    RecordSimulatedMinutes(recorder, 1);
    qint64 now = kStart + 60 * 1000;
    TrendWindow moving(recorder, language, messages, nullptr, nullptr, [&now] { return now += 1000; });
    moving.show();
    // Waiting two redraw intervals gives the redraw timer time to fire while the window is shown.
    QTest::qWait(TrendWindow::kRedrawIntervalMs * 2);
    moving.setWindowState(Qt::WindowMinimized);
    // Any redraw after this point would move ToMs forward by at least 1000 ms.
    const qint64 drawnUpTo = moving.ToMs();
    QTest::qWait(TrendWindow::kRedrawIntervalMs * 2);
    EXPECT_EQ(moving.ToMs(), drawnUpTo) << "redrawn while minimised";
    moving.setWindowState(Qt::WindowNoState);
    // No wait follows the restore, so the window must redraw as soon as it stops being minimised,
    // not on the next timer tick.
    EXPECT_GT(moving.ToMs(), drawnUpTo) << "not brought up to date when back";
}

TEST_F(TrendWindowTest, TellsTheValuesUnderTheCursor)
{
    Open("english.lng");
    window->SetSpanMinutes(0);
    // 10 ticks are 2500 ms after kStart; the point is 20 ms later, yet the text is expected to
    // start with the sample's own time, at 2.500 s.
    const QString text = window->CursorText(kStart + 10 * kTickMs + 20);
    EXPECT_TRUE(text.startsWith(QStringLiteral("10:00:02.500"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" V"))) << text.toStdString();

    // Moving the mouse over the plot's middle shows the sample there.
    TrendChartView& view = window->ChartView();
    const QRectF plot = view.chart()->plotArea();
    // The plot centre is in chart coordinates; mapping it to the scene and then to the view gives
    // the widget point a mouse event would carry.
    const QPoint middle = view.mapFromScene(view.chart()->mapToScene(plot.center()));
    ASSERT_TRUE(view.PlotShareAt(middle).has_value());
    // PlotShareAt gives how far across the plot a point lies, so the middle is about 0.5; the
    // view's corner lies outside the plot and gives no value.
    EXPECT_NEAR(*view.PlotShareAt(middle), 0.5, 0.01);
    EXPECT_FALSE(view.PlotShareAt(QPoint(0, 0)).has_value());
}

TEST_F(TrendWindowTest, ExportsSamplesAndPicture)
{
    Open("english.lng", 2);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString csv = dir.filePath(QStringLiteral("trend.csv"));
    ASSERT_TRUE(window->SaveCsv(csv));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Two minutes give 480 samples, so the file splits into 482 pieces: the header, one line per
    // sample, and an empty piece after the final newline.
    EXPECT_EQ(size_t(lines.size()), recorder.Size() + 2) << "header, samples and the last line break";
    // Column titles that contain a comma are quoted, so the unit suffix does not start a new
    // field.
    EXPECT_TRUE(lines[0].startsWith("Time,\"Input voltage, V\",Converted value,\"Output voltage, V\""));

    const QString png = dir.filePath(QStringLiteral("trend.png"));
    ASSERT_TRUE(window->SavePicture(png));
    const QImage picture(png);
    EXPECT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 300);

    EXPECT_FALSE(window->SaveCsv(dir.filePath(QStringLiteral("no/such/folder.csv"))));
    // Only the failed save may leave a message, and it must be an error; the two successful saves
    // before it leave none.
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].icon, UserMessages::Icon::Error);
}

TEST_F(TrendWindowTest, EmptyRecorderShowsThatNothingIsThereYet)
{
    ASSERT_TRUE(language.Load(QStringLiteral(CPL_LANG_SOURCE_DIR) + QStringLiteral("/english.lng")));
    // The recorder is never filled and the clock is fixed at kStart.
    TrendWindow empty(recorder, language, messages, nullptr, nullptr, [] { return kStart; });
    empty.show();
    EXPECT_EQ(empty.CursorText(kStart), language.GetText(QStringLiteral("TREND_NO_VALUES")));
    // Everything recorded is nothing: a minute up to now.
    empty.SetSpanMinutes(0);
    EXPECT_EQ(empty.ToMs(), kStart);
    EXPECT_EQ(empty.ToMs() - empty.FromMs(), 60 * 1000);
}

TEST_F(TrendWindowTest, ComesBackWhereItWasClosed)
{
    ASSERT_TRUE(language.Load(QStringLiteral(CPL_LANG_SOURCE_DIR) + QStringLiteral("/english.lng")));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QRect place(60, 20, 1000, 560);
    {
        // The block destroys the first window and its WindowPlaces before a second set is loaded
        // from the same folder, so only what they left there can carry the place.
        WindowPlaces places(QString(), folder.path());
        TrendWindow first(recorder, language, messages, &places);
        first.show();
        first.setGeometry(place);
        first.close();
    }
    WindowPlaces places(QString(), folder.path());
    // The places are loaded before the window is built, and the geometry is checked without
    // showing it, so the window must take its place on construction.
    places.Load();
    TrendWindow second(recorder, language, messages, &places);
    EXPECT_EQ(second.geometry(), place);
}

class TrendScreenshots : public TrendWindowTest, public testing::WithParamInterface<const char*>
{};

TEST_P(TrendScreenshots, FewMinutesOfSimulatedValues)
{
    Open(GetParam());
    window->SetSpanMinutes(5);
    // The value under the cursor, as the user sees it while pointing.
    TrendChartView& view = window->ChartView();
    const QRectF plot = view.chart()->plotArea();
    // The point lies 40% of the way across the plot, at its vertical middle.
    const QPoint at =
        view.mapFromScene(view.chart()->mapToScene(QPointF(plot.left() + plot.width() * 0.4, plot.center().y())));
    // A button-less move sent straight to the viewport is what hovering sends, so the cursor
    // readout is in place before the screenshot is taken.
    QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    // "english.lng" becomes "english", which names the screenshot file.
    const QString name = QString::fromLatin1(GetParam()).section(u'.', 0, 0);
    EXPECT_FALSE(SaveScreenshot(*window, QStringLiteral("trend"), QStringLiteral("trend-") + name).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Languages, TrendScreenshots, testing::Values("english.lng", "russian.lng"),
                         [](const auto& param) {
                             // Test names take the language file's name up to its first dot, so
                             // the instances read
                             // Languages/TrendScreenshots.FewMinutesOfSimulatedValues/english and
                             // /russian.
                             return QString::fromLatin1(param.param).section(u'.', 0, 0).toStdString();
                         });

}  // namespace
