// What the diagnostics cost while a device is monitored with the product's
// timing: the CPU time of this process (the simulated device runs in a child
// process) with tracing off (off), with the trace drained into the monitor's
// table but no window (trace), with the traffic monitor open (monitor), and
// with the monitor and the live trend open (both), in one run against one
// device, the phases taken in turns so that a change of machine load hits
// all of them alike. A display tick copies the live state four times a
// second in every phase, as the main window does; in the last phase it also
// feeds the trend.
//
// Counters: *_core_percent (CPU of this process per wall time, in percent of
// one core) and *_extra_percent (the phase's CPU over that of the phase with
// tracing off, in percent of the latter).
//
// PaintMonitorTable: the monitor's table full (100 000 frames) scrolled one
// page and painted, per iteration.
//
// Run with QT_QPA_PLATFORM=offscreen.

#include "MonitoringBench.h"

#include "app/CLanguage.h"
#include "link/DeviceLink.h"
#include "link/DeviceLinkState.h"
#include "ui/traffic/TrafficMonitor.h"
#include "ui/trend/TrendRecorder.h"
#include "ui/trend/TrendWindow.h"

#include "bench/ui/OffscreenApplication.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

using namespace linktest;

namespace {

constexpr auto kPhase = std::chrono::seconds(4);
constexpr int kRounds = 3;
constexpr int kDisplayTickMs = 250;
constexpr auto kSettle = std::chrono::milliseconds(1000);

void RunEvents(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop for the phase with the display tick going; gives the
// CPU seconds this process used meanwhile. Windows opened for the phase have
// been shown and painted first, so what is measured is their cost while they
// stay open, not that of opening them.
double Monitor(DeviceLink& link, TrendRecorder* trend)
{
    RunEvents(kSettle);
    QTimer tick;
    tick.setInterval(kDisplayTickMs);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const LiveValues live = link.linkState->Snapshot();
        if (trend)
            trend->Add(QDateTime::currentMSecsSinceEpoch(), live);
    });
    tick.start();
    QEventLoop loop;
    QTimer::singleShot(kPhase, &loop, &QEventLoop::quit);
    const double before = CpuSeconds();
    loop.exec();
    return CpuSeconds() - before;
}

void PollCpuWithDiagnostics(benchmark::State& state, Wire wire)
{
    OffscreenApplication();
    for (auto _ : state) {
        ForkedDevice device(wire, 27);
        if (!device.Ok()) {
            state.SkipWithError("the simulated device did not start");
            return;
        }
        const AppSettings settings = device.Settings();
        DiscardingTimer timer;
        NoMessages messages;
        CLanguage language;
        DeviceLink link(settings, timer, messages, language);
        link.ConnectDevice();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!link.linkState->IsOnline() && std::chrono::steady_clock::now() < deadline)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!link.linkState->IsOnline()) {
            state.SkipWithError("the device did not come online");
            return;
        }

        TrendRecorder recorder;
        double cpu[4] = {};
        for (int round = 0; round < kRounds; ++round) {
            cpu[0] += Monitor(link, nullptr);
            {
                // The trace and its table without a window to show them.
                TrafficTableModel table(language, TraceClock::Now());
                QTimer drain;
                uint64_t dropped = 0;
                QObject::connect(&drain, &QTimer::timeout, [&] { table.Append(link.Trace().Take(dropped)); });
                drain.start(TrafficMonitor::kDrainIntervalMs);
                link.Trace().SetListening(true);
                cpu[1] += Monitor(link, nullptr);
                link.Trace().SetListening(false);
            }
            {
                TrafficMonitor monitor(link.Trace(), language, messages, nullptr);
                monitor.show();
                cpu[2] += Monitor(link, nullptr);
            }
            {
                TrafficMonitor monitor(link.Trace(), language, messages, nullptr);
                TrendWindow trend(recorder, language, messages, nullptr);
                monitor.show();
                trend.show();
                cpu[3] += Monitor(link, &recorder);
            }
        }
        link.DisconnectDevice();

        const double wall = std::chrono::duration<double>(kPhase).count() * kRounds;
        state.SetIterationTime(4 * wall);
        const char* const names[] = {"off", "trace", "monitor", "both"};
        for (int phase = 0; phase < 4; ++phase) {
            state.counters[std::string(names[phase]) + "_core_percent"] = 100.0 * cpu[phase] / wall;
            if (phase > 0)
                state.counters[std::string(names[phase]) + "_extra_percent"] = 100.0 * (cpu[phase] - cpu[0]) / cpu[0];
        }
    }
}

BENCHMARK_CAPTURE(PollCpuWithDiagnostics, Tcp, Wire::Tcp)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(PollCpuWithDiagnostics, Rtu, Wire::Rtu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A read of six registers and its reply, over and over.
std::deque<TraceSink::Frame> Frames(size_t count)
{
    const QByteArray request = QByteArray::fromHex("0103000200062408");
    const QByteArray reply = QByteArray::fromHex("01030C00000000000000000000000000");
    std::deque<TraceSink::Frame> frames;
    for (size_t i = 0; i < count; ++i) {
        const bool sent = i % 2 == 0;
        frames.push_back({sent ? MBUS_TRACE_REQUEST : MBUS_TRACE_REPLY, MBUS_TRACE_FRAMING_RTU, sent ? 0 : 6,
                          1000000u + i * 5000u, sent ? request : reply});
    }
    return frames;
}

void PaintMonitorTable(benchmark::State& state)
{
    OffscreenApplication();
    TraceSink sink;
    CLanguage language;
    NoMessages messages;
    TrafficMonitor monitor(sink, language, messages, nullptr);
    monitor.resize(1200, 700);
    monitor.show();
    monitor.Model().Append(Frames(TrafficLog::kCapacity));
    QApplication::processEvents();
    QScrollBar* bar = monitor.Table().verticalScrollBar();
    int value = 0;
    for (auto _ : state) {
        value = (value + bar->pageStep()) % std::max(1, bar->maximum());
        bar->setValue(value);
        monitor.Table().viewport()->repaint();
    }
    state.counters["rows"] = double(monitor.Model().rowCount());
}

BENCHMARK(PaintMonitorTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
