/*
 * Tries hosts 1 to 254 of the job's /24 network in turn over TCP and probes each open connection
 * for every unit through one UnitProber shared by all hosts. Progress goes to the job's total and
 * done counters, and remaining holds a millisecond estimate that is refreshed after each probe and
 * each host. A stop request is checked between hosts and between probes, and the job is finished
 * in either case.
 */
#include "ui/discovery/TcpScanThread.h"

#include <string>

#include "link/CloseConnection.h"
#include "ui/discovery/UnitProber.h"

namespace {

std::wstring DottedAddress(uint32_t address)
{
    return std::to_wstring(address >> 24) + L"." + std::to_wstring((address >> 16) & 0xFF) + L"." +
           std::to_wstring((address >> 8) & 0xFF) + L"." + std::to_wstring(address & 0xFF);
}

uint32_t HostsLeft(const TcpScanJob& job)
{
    return job.total.load(std::memory_order_relaxed) - job.done.load(std::memory_order_relaxed);
}

// Asks every unit not yet found by this job on one open connection.
void ProbeHost(TcpScanJob& job, UnitProber& prober, const std::wstring& text)
{
    Mbus_SetProtocol(job.connection, MBUS_PROTOCOL_RTU);
    for (std::size_t index = 0; index < ProbeOrder::kSize && !job.StopRequested(); ++index) {
        prober.Probe(index, text);
        const uint32_t probesLeft = static_cast<uint32_t>(ProbeOrder::kSize - index);
        // Each host not yet counted is charged kMsPerHost / kMsPerProbe = 5 probes, plus the
        // probes left on this host, all at 500 ms. With 10 hosts and 3 probes left that is (10 * 5
        // + 3) * 500 = 26500 ms.
        job.remaining.store((HostsLeft(job) * (TcpScan::kMsPerHost / TcpScan::kMsPerProbe) + probesLeft) *
                                TcpScan::kMsPerProbe,
                            std::memory_order_relaxed);
    }
}

}  // namespace

uint32_t TcpScanThread(TcpScanJob* job)
{
    job->total.store(TcpScan::kHosts, std::memory_order_relaxed);
    job->done.store(0, std::memory_order_relaxed);
    job->remaining.store(TcpScan::kHosts * TcpScan::kMsPerHost, std::memory_order_relaxed);

    // Shared by all hosts: a unit found on one host is not asked on the later ones.
    UnitProber prober(*job);
    for (uint32_t host = 1; host <= TcpScan::kHosts && !job->StopRequested(); ++host) {
        // This keeps the top three octets and puts host in the last one, so 0 and 255 are never
        // tried.
        const uint32_t address = (job->address & 0xFFFFFF00u) | host;
        job->connection = Mbus_TcpOpen(DottedAddress(address).c_str(), job->tcpPort, job->timing.connectTimeout);
        if (job->connection) {
            ProbeHost(*job, prober, L"TCP [" + DottedAddress(address) + L":" + std::to_wstring(job->tcpPort) + L"]");
            CloseConnection(job->connection, true);
        }
        job->CountStep();
        job->remaining.store(HostsLeft(*job) * TcpScan::kMsPerHost, std::memory_order_relaxed);
    }
    job->Finish();
    return 0;
}
