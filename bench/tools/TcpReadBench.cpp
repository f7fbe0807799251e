// Reads registers 0 and 1 of a simulated TK-310 over loopback TCP, with the
// modbus library and with libmodbus, in one run: Google Benchmark
// repetitions (interleaved) give the transactions per second of both, and
// reads taken in pairs give the ratio of the median read times (goal: at
// most 1.0).

#include <benchmark/benchmark.h>
#include <modbus/modbus.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modbus/mbus.h"
#include "tools/sim/TcpServer.h"

namespace {

uint16_t g_port = 0;

void OurLibrary(benchmark::State& state)
{
    ConnectionHandle* handle = Mbus_TcpOpen(L"127.0.0.1", g_port, 1000);
    if (!handle) {
        state.SkipWithError("Mbus_TcpOpen failed");
        return;
    }
    uint16_t values[64];
    for (auto _ : state) {
        if (Mbus_Read03(handle, 1, 0, 2, values, 64, 1000, 1) != 2) {
            state.SkipWithError("Mbus_Read03 failed");
            break;
        }
        benchmark::DoNotOptimize(values[0]);
    }
    Mbus_TcpClose(handle);
    state.counters["tps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void Libmodbus(benchmark::State& state)
{
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", g_port);
    if (!ctx || modbus_connect(ctx) != 0) {
        state.SkipWithError("modbus_connect failed");
        if (ctx)
            modbus_free(ctx);
        return;
    }
    modbus_set_slave(ctx, 1);
    modbus_set_response_timeout(ctx, 1, 0);
    uint16_t values[2];
    for (auto _ : state) {
        if (modbus_read_registers(ctx, 0, 2, values) != 2) {
            state.SkipWithError("modbus_read_registers failed");
            break;
        }
        benchmark::DoNotOptimize(values[0]);
    }
    modbus_close(ctx);
    modbus_free(ctx);
    state.counters["tps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(OurLibrary)->Name("Read2Registers/ours")->UseRealTime()->Repetitions(15)->MinTime(0.1);
BENCHMARK(Libmodbus)->Name("Read2Registers/libmodbus")->UseRealTime()->Repetitions(15)->MinTime(0.1);

// Keeps the median real time per read of each benchmark: the "median"
// aggregate of its repetitions (the only figure left when the repetitions
// themselves are not reported), else the single run's time.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                medians_[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double Median(const std::string& name) const
    {
        auto it = medians_.find(name);
        return it == medians_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> medians_;
};

struct PairedMedians
{
    double ours = 0;
    double theirs = 0;
};

double MedianOf(std::vector<double>& values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Both masters read in turns, one transaction each, with the order swapped
// every round: each pair meets the same load on this machine, which the
// repetitions above cannot promise.
PairedMedians MeasurePairs(int rounds)
{
    PairedMedians result;
    ConnectionHandle* handle = Mbus_TcpOpen(L"127.0.0.1", g_port, 1000);
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", g_port);
    if (handle && ctx && modbus_connect(ctx) == 0) {
        modbus_set_slave(ctx, 1);
        modbus_set_response_timeout(ctx, 1, 0);
        std::vector<double> ours;
        std::vector<double> theirs;
        uint16_t values[64];
        const auto timed = [](auto&& read) {
            const auto start = std::chrono::steady_clock::now();
            const bool ok = read();
            return ok ? std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count()
                      : -1.0;
        };
        const auto readOurs = [&] { return Mbus_Read03(handle, 1, 0, 2, values, 64, 1000, 1) == 2; };
        const auto readTheirs = [&] { return modbus_read_registers(ctx, 0, 2, values) == 2; };
        for (int i = 0; i < rounds; ++i) {
            double a = 0;
            double b = 0;
            if (i % 2 == 0) {
                a = timed(readOurs);
                b = timed(readTheirs);
            } else {
                b = timed(readTheirs);
                a = timed(readOurs);
            }
            if (a < 0 || b < 0)
                return {};
            ours.push_back(a);
            theirs.push_back(b);
        }
        result = {MedianOf(ours), MedianOf(theirs)};
    }
    if (handle)
        Mbus_TcpClose(handle);
    if (ctx) {
        modbus_close(ctx);
        modbus_free(ctx);
    }
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    // Both masters take turns, so neither gets the quieter half of the run.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    auto device = std::make_shared<tk3x0sim::Device>(tk3x0sim::DeviceOptions{});
    tk3x0sim::TcpServer server;
    server.AddDevice(device);
    std::string error;
    if (!server.Start("127.0.0.1", 0, &error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return 1;
    }
    g_port = server.Port();

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const PairedMedians pairs = MeasurePairs(20000);
    server.Stop();

    const double ours = reporter.Median("Read2Registers/ours");
    const double theirs = reporter.Median("Read2Registers/libmodbus");
    if (ours <= 0 || theirs <= 0 || pairs.ours <= 0 || pairs.theirs <= 0)
        return 1;
    // Times are in nanoseconds (the default unit).
    std::printf("\nrepetitions, median read: ours %.1f us, libmodbus %.1f us, ratio %.3f\n", ours / 1e3, theirs / 1e3,
                ours / theirs);
    std::printf("transactions per second: ours %.0f, libmodbus %.0f\n", 1e9 / ours, 1e9 / theirs);
    std::printf("20000 paired reads, median read: ours %.1f us, libmodbus %.1f us\n", pairs.ours / 1e3,
                pairs.theirs / 1e3);
    std::printf("ratio ours/libmodbus = %.3f (goal <= 1.0)\n", pairs.ours / pairs.theirs);
    return 0;
}
