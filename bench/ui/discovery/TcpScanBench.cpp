// A full TCP discovery scan of 127.0.0.0/24 on ports 502 and 503 with two
// simulated devices, driven by the dialog's 150 ms timer: wall time and the
// process's CPU time (scan threads, library receive threads and the two
// in-process simulators). Runs only in a private network namespace
// (unshare -rn, loopback up, CPL_PRIVATE_NETNS=1); the address list is
// always 127.0.0.1, never the machine's own.
//
// Argument: the probe time-out in ms with one attempt, or 0 for the
// program's own time-outs (250 ms, two attempts, 2500 ms connect).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "DiscoveryTestSupport.h"
#include "tests/support/RecordingMessages.h"
#include "tools/sim/TcpServer.h"

namespace {

constexpr uint32_t kLocalAddress = (127u << 24) | 1u;

double ProcessCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::unique_ptr<tk3x0sim::TcpServer> StartServer(const std::string& address, uint16_t port, uint16_t model,
                                                 uint8_t unit)
{
    tk3x0sim::DeviceOptions options;
    options.modelId = model;
    options.unit = unit;
    auto server = std::make_unique<tk3x0sim::TcpServer>();
    server->AddDevice(std::make_shared<tk3x0sim::Device>(options));
    if (!server->Start(address, port))
        return nullptr;
    return server;
}

void FullTcpScan(benchmark::State& state)
{
    if (!discovery_test::InPrivateNetworkNamespace()) {
        state.SkipWithError("needs a private network namespace: unshare -rn, lo up, CPL_PRIVATE_NETNS=1");
        return;
    }
    auto first = StartServer("127.0.0.10", 502, 27, 27);
    auto second = StartServer("127.0.0.20", 503, 28, 28);
    if (!first || !second) {
        state.SkipWithError("cannot start the simulators on ports 502 and 503");
        return;
    }
    DiscoverySettings settings;
    settings.addressSource = [](uint32_t* list, uint32_t size) {
        if (size == 0)
            return 0;
        list[0] = kLocalAddress;
        return 1;
    };
    settings.portSource = [](uint8_t*, uint32_t) { return 0; };
    if (state.range(0) > 0)
        settings.timing = discovery_test::QuickTiming(static_cast<uint32_t>(state.range(0)));
    discovery_test::TestLanguage language;

    double cpu = 0;
    for (auto _ : state) {
        discovery_test::RecordingView view;
        RecordingMessages messages;
        DiscoveryEngine engine(view, messages, language.Table(), settings);
        const double cpuBefore = ProcessCpuSeconds();
        engine.StartScan();
        while (engine.Scanning()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(DiscoveryEngine::kTimerPeriodMs));
            engine.OnTimer();
        }
        cpu += ProcessCpuSeconds() - cpuBefore;
        if (view.rows.size() != 2) {
            state.SkipWithError("the scan did not find both devices");
            break;
        }
    }
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    first->Stop();
    second->Stop();
}

}  // namespace

BENCHMARK(FullTcpScan)
    ->Name("FullTcpScan/ProgramTimeouts")
    ->Arg(0)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(FullTcpScan)->Name("FullTcpScan/Probe10ms")->Arg(10)->Iterations(3)->UseRealTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
