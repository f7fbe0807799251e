// A 2-register read, our library against libmodbus, each over the same kind
// of connection to a scripted responder: an RTU read over a pseudo-terminal
// pair and a TCP read over loopback. With --benchmark_repetitions the median
// times of one run are put side by side as a ratio (ours / libmodbus).

#include <benchmark/benchmark.h>
#include <modbus.h>

#include <cstdio>
#include <map>
#include <string>

#include "ComDir.h"
#include "PtyResponder.h"
#include "TcpResponder.h"
#include "modbus/mbus.h"

namespace {

using mbus_test::ScriptedReply;
using mbus_test::SeenRequest;

// Gives every request the responder sees one scripted read reply carrying the two registers 0x1234
// and 0x5678, so both libraries parse the same answer.
std::vector<ScriptedReply> Answer(const SeenRequest& r)
{
    return {{mbus_test::ReadReply(r, {0x1234, 0x5678})}};
}

// Any result other than 2 registers marks the benchmark skipped and leaves the loop, so a failed
// read is never timed as a fast one.
void ReadOrFail(benchmark::State& state, ConnectionHandle* handle)
{
    uint16_t values[64];
    for (auto _ : state) {
        if (Mbus_Read03(handle, 1, 0, 2, values, 64, 1000, 1) != 2) {
            state.SkipWithError("read failed");
            break;
        }
    }
}

// modbus_read_registers returns the count of registers read, or -1 on failure; anything but 2
// skips the benchmark as above.
void LibmodbusReadOrFail(benchmark::State& state, modbus_t* context)
{
    uint16_t values[64];
    for (auto _ : state) {
        if (modbus_read_registers(context, 0, 2, values) != 2) {
            state.SkipWithError("libmodbus read failed");
            break;
        }
    }
}

void RtuRead2Ours(benchmark::State& state)
{
    mbus_test::PtyResponder responder(Answer);
    mbus_test::ComDir comDir;
    // Number 1 is linked to the responder's slave path before the open below, which names that
    // port as COM1.
    comDir.Link(1, responder.SlavePath());
    ConnectionHandle* handle = Mbus_ComOpen(L"COM1");
    if (!handle ||
        Mbus_ComSetup(handle, MBUS_COM_SPEED_115200, MBUS_COM_BITS_8, MBUS_COM_PARITY_NONE, MBUS_COM_STOP_1) != 0) {
        state.SkipWithError("no port");
        return;
    }
    ReadOrFail(state, handle);
    Mbus_ComClose(handle);
}

void RtuRead2Libmodbus(benchmark::State& state)
{
    mbus_test::PtyResponder responder(Answer);
    // Same pseudo-terminal kind and 115200 baud, 8 bits, no parity, 1 stop bit as our side, so
    // both reads cross an equal link.
    modbus_t* context = modbus_new_rtu(responder.SlavePath().c_str(), 115200, 'N', 8, 1);
    // Unit 1, the same address our reads send to.
    modbus_set_slave(context, 1);
    if (modbus_connect(context) != 0) {
        state.SkipWithError("libmodbus cannot open the port");
    } else {
        LibmodbusReadOrFail(state, context);
        modbus_close(context);
    }
    // Freed whether or not the connect succeeded, since the context exists either way.
    modbus_free(context);
}

void TcpRead2Ours(benchmark::State& state)
{
    mbus_test::TcpResponder responder(Answer);
    ConnectionHandle* handle = Mbus_TcpOpen(L"127.0.0.1", responder.Port(), 1000);
    if (!handle) {
        state.SkipWithError("no connection");
        return;
    }
    ReadOrFail(state, handle);
    Mbus_TcpClose(handle);
}

void TcpRead2Libmodbus(benchmark::State& state)
{
    mbus_test::TcpResponder responder(Answer);
    modbus_t* context = modbus_new_tcp("127.0.0.1", responder.Port());
    modbus_set_slave(context, 1);
    if (modbus_connect(context) != 0) {
        state.SkipWithError("libmodbus cannot connect");
    } else {
        LibmodbusReadOrFail(state, context);
        modbus_close(context);
    }
    modbus_free(context);
}

// Real time is measured because most of a read is spent waiting on the responder, not on this
// thread's CPU.
BENCHMARK(RtuRead2Ours)->Name("RtuRead2/ours")->UseRealTime();
BENCHMARK(RtuRead2Libmodbus)->Name("RtuRead2/libmodbus")->UseRealTime();
BENCHMARK(TcpRead2Ours)->Name("TcpRead2/ours")->UseRealTime();
BENCHMARK(TcpRead2Libmodbus)->Name("TcpRead2/libmodbus")->UseRealTime();

// Passes everything to the console and keeps the median of each benchmark.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Median aggregates exist only with --benchmark_repetitions; single runs are passed on
            // but not kept.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // In nanoseconds, the default unit; PrintRatios divides by 1000 for microseconds.
                medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Example: medians of 80000 ns ours and 100000 ns libmodbus print ratio 0.800, 80.0 vs 100.0
    // us, and 1e9 / 80000 = 12500 transactions/s.
    void PrintRatios() const
    {
        for (const char* pair : {"RtuRead2", "TcpRead2"}) {
            const auto ours = medians_.find(std::string(pair) + "/ours");
            const auto theirs = medians_.find(std::string(pair) + "/libmodbus");
            // A pair missing either median, or with a libmodbus median of zero, is skipped rather
            // than divided.
            if (ours == medians_.end() || theirs == medians_.end() || theirs->second <= 0)
                continue;
            std::printf("%s median ratio ours/libmodbus: %.3f (%.1f vs %.1f us, %.0f transactions/s ours)\n", pair,
                        ours->second / theirs->second, ours->second / 1000, theirs->second / 1000, 1e9 / ours->second);
        }
    }

private:
    std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Runs after every benchmark has finished, once the reporter holds all the medians.
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
