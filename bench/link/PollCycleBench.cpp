// What monitoring one device costs: the connection worker polls a simulated
// TK-310 or TK-320 with the product's own pauses and time-outs, over
// loopback TCP and over a pseudo-terminal. The device runs in a child
// process so that the CPU time measured here is the monitoring side's only.
//
// Counters: cycles_per_s (identification plus the model's blocks, then the
// pause) and cycle_ms with the product's timing; wire_ms, the time of one
// cycle's transactions alone, from a second run of the same worker without
// the pause; overhead_ms = cycle_ms - 100 - wire_ms; cpu_ms_per_min (CPU
// time of every thread of this process per minute of monitoring) and
// core_percent.

#include "MonitoringBench.h"

#include "app/CLanguage.h"
#include "app/UserMessages.h"
#include "link/DeviceLink.h"
#include "link/DeviceLinkState.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <optional>

using namespace linktest;

namespace {

// Monitoring takes a fraction of a percent of a core; a few seconds of it
// drown in what else the machine does, so each case watches for half a
// minute by default (CPL_BENCH_MONITOR_SECONDS sets another time).
std::chrono::seconds MonitoringTime()
{
    const char* seconds = std::getenv("CPL_BENCH_MONITOR_SECONDS");
    const int chosen = seconds ? std::atoi(seconds) : 0;
    return std::chrono::seconds(chosen > 0 ? chosen : 30);
}

struct Phase
{
    double wall = 0;  // seconds of whole cycles
    double cycles = 0;
    double cpuWall = 0;  // seconds over which cpu was measured
    double cpu = 0;      // seconds of this process
};

// Runs the link for `duration` once it is online; nothing when it does not
// come online.
std::optional<Phase> Run(ForkedDevice& device, LinkTiming timing, std::chrono::milliseconds duration)
{
    const AppSettings settings = device.Settings();
    DiscardingTimer timer;
    NoMessages messages;
    CLanguage language;
    DeviceLink link(settings, timer, messages, language, timing);
    link.ConnectDevice();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!link.linkState->IsOnline() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!link.linkState->IsOnline())
        return std::nullopt;

    // The cycle count is taken from one identification to another, so that
    // the wall time holds whole cycles; the CPU time is that of the pause in
    // between, without the polling for the edges.
    const auto edge = [&device](long from) {
        long now = from;
        while (now == from && now >= 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            now = device.Identifications();
        }
        return now;
    };
    const long before = edge(device.Identifications());
    const auto started = std::chrono::steady_clock::now();
    const double cpuBefore = CpuSeconds();
    std::this_thread::sleep_for(duration);
    Phase phase;
    phase.cpuWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    phase.cpu = CpuSeconds() - cpuBefore;
    const long after = edge(device.Identifications());
    phase.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    phase.cycles = double(after - before);
    link.DisconnectDevice();
    if (before < 0 || after <= before)
        return std::nullopt;
    return phase;
}

void Monitor(benchmark::State& state, Wire wire, uint16_t model)
{
    for (auto _ : state) {
        ForkedDevice device(wire, model);
        if (!device.Ok()) {
            state.SkipWithError("the simulated device did not start");
            return;
        }
        const std::optional<Phase> product = Run(device, LinkTiming{}, MonitoringTime());
        LinkTiming unpaused;
        unpaused.cyclePause = std::chrono::milliseconds(0);
        const std::optional<Phase> wireOnly = Run(device, unpaused, std::chrono::milliseconds(1000));
        if (!product || !wireOnly) {
            state.SkipWithError("the device did not come online or did not answer");
            return;
        }
        const double cycleMs = 1000.0 * product->wall / product->cycles;
        const double wireMs = 1000.0 * wireOnly->wall / wireOnly->cycles;
        state.SetIterationTime(product->wall);
        state.counters["cycles_per_s"] = product->cycles / product->wall;
        state.counters["cycle_ms"] = cycleMs;
        state.counters["wire_ms"] = wireMs;
        state.counters["overhead_ms"] = cycleMs - 100.0 - wireMs;
        state.counters["cpu_ms_per_min"] = 1000.0 * product->cpu * 60.0 / product->cpuWall;
        state.counters["core_percent"] = 100.0 * product->cpu / product->cpuWall;
    }
}

BENCHMARK_CAPTURE(Monitor, Tcp_Tk310, Wire::Tcp, 27)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Monitor, Tcp_Tk320, Wire::Tcp, 28)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Monitor, Rtu_Tk310, Wire::Rtu, 27)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Monitor, Rtu_Tk320, Wire::Rtu, 28)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Monitor, Ascii_Tk310, Wire::Ascii, 27)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Monitor, Ascii_Tk320, Wire::Ascii, 28)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
