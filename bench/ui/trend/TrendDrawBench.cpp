// Drawing the live trend: eight hours of display ticks (four a second) in
// four series, the window 1280 x 720, one iteration a full redraw (decimation
// and the chart's lines replaced: redraw_ms) and a paint of the chart
// (paint_ms). A frame should take under 16 ms.
//
// Run with QT_QPA_PLATFORM=offscreen.

#include "app/CLanguage.h"
#include "app/UserMessages.h"
#include "ui/trend/TrendChartView.h"
#include "ui/trend/TrendRecorder.h"
#include "ui/trend/TrendWindow.h"

#include "bench/ui/OffscreenApplication.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cmath>

namespace {

// A fixed start in ms since the epoch, so every run records the same time stamps.
constexpr qint64 kStart = 1709287200000;
constexpr qint64 kTickMs = 250;
// 8 h × 3600 s × 4 ticks a second = 115 200 samples, one every kTickMs.
constexpr size_t kEightHours = 8 * 3600 * 4;

// Answers Ok to every message without showing anything, so no dialog can block a timed run.
class NoMessages : public UserMessages
{
public:
    Answer Show(const QString&, const QString&, Icon) override { return Answer::Ok; }
};

const TrendRecorder& EightHours()
{
    // Built once on the first call and shared by both arguments, so recording the 115 200 samples
    // is never part of a timed loop.
    static const TrendRecorder recorder = [] {
        TrendRecorder r;
        uint32_t noise = 12345;
        for (size_t i = 0; i < kEightHours; ++i) {
            // A fixed-seed linear congruential step: the same noise on every run; noise % 100 /
            // 1000 adds 0 to 0.099 to the input voltage.
            noise = noise * 1664525u + 1013904223u;
            const double t = double(i) * kTickMs / 1000.0;
            TrendValues v;
            // Series not set below stay NaN.
            v.fill(NAN);
            v[kInputVoltage] = 5.0 + 3.0 * std::sin(t / 20.0) + double(noise % 100) / 1000.0;
            v[kConverted] = std::round(500.0 + 300.0 * std::sin(t / 20.0));
            v[kOutputVoltage] = 5.0 + 2.0 * std::cos(t / 300.0);
            // Steps up by one every seven ticks: i = 13 gives 1, i = 14 gives 2.
            v[kCounter] = double(i / 7);
            r.AddValues(kStart + qint64(i) * kTickMs, v);
        }
        return r;
    }();
    return recorder;
}

void DrawTrend(benchmark::State& state)
{
    OffscreenApplication();
    const TrendRecorder& recorder = EightHours();
    CLanguage language;
    NoMessages messages;
    // The window's clock is frozen one tick after the last sample, so a span counted back from now
    // always ends at the recording's end, whatever the wall clock says.
    const qint64 now = recorder.TimeAt(recorder.Size() - 1) + kTickMs;
    TrendWindow window(recorder, language, messages, nullptr, nullptr, [now] { return now; });
    window.resize(1280, 720);
    window.show();
    window.SetSpanMinutes(int(state.range(0)));
    // Lets the window's show and first layout and paint happen before timing starts.
    QApplication::processEvents();
    using Clock = std::chrono::steady_clock;
    double redraw = 0, paint = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        window.Redraw();
        const auto drawn = Clock::now();
        // repaint() paints at once, so the paint falls inside this measurement rather than in a
        // later event.
        window.ChartView().viewport()->repaint();
        redraw += std::chrono::duration<double, std::milli>(drawn - start).count();
        paint += std::chrono::duration<double, std::milli>(Clock::now() - drawn).count();
    }
    state.counters["redraw_ms"] = redraw / double(state.iterations());
    state.counters["paint_ms"] = paint / double(state.iterations());
    // The points left after the last redraw's decimation, summed over all series, to set against
    // the samples recorded.
    size_t points = 0;
    for (int series = 0; series < kTrendSeriesCount; ++series)
        points += window.PointsDrawn(series);
    state.counters["samples"] = double(recorder.Size());
    state.counters["points"] = double(points);
}

// 0: everything recorded (eight hours); 60: the last hour.
BENCHMARK(DrawTrend)->Arg(0)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
