#pragma once

#include <memory>
#include <vector>

#include "ui/discovery/DiscoverySettings.h"
#include "ui/discovery/SerialScanJob.h"
#include "ui/discovery/TcpScanJob.h"

class CLanguage;
class DiscoveryView;
class UserMessages;

// The scan behind the discovery dialog: one thread per serial port and two
// per local IPv4 address (TCP ports 502 and 503), all at once. The dialog
// starts and stops it and calls OnTimer from its scan timer, which lists new
// results and shows the progress; all three run on the dialog's thread.
class DiscoveryEngine
{
public:
    static constexpr unsigned kTimerPeriodMs = 150;
    static constexpr int kStartIcon = 140;
    static constexpr uint32_t kTcpPorts[] = {502, 503};

    // view, messages and language must outlive the engine: its destructor
    // still stops the timer and sets the status line of a running scan.
    DiscoveryEngine(DiscoveryView& view, UserMessages& messages, const CLanguage& language,
                    DiscoverySettings settings = {});
    DiscoveryEngine(const DiscoveryEngine&) = delete;
    DiscoveryEngine& operator=(const DiscoveryEngine&) = delete;
    // Stops a running scan: no scan thread outlives the engine.
    ~DiscoveryEngine();

    // Starts a thread per job; nothing while a scan runs. Gives 1.
    int StartScan();
    // Asks every thread to stop, waits for each to end, then frees the jobs
    // and their results. Rows already listed stay. Gives 1.
    int StopScan();
    // Lists new results, shows progress and time left, and completes the
    // scan once every thread has ended.
    void OnTimer();

    bool Scanning() const { return scanning; }
    const std::vector<std::unique_ptr<SerialScanJob>>& SerialJobs() const { return serialJobs; }
    const std::vector<std::unique_ptr<TcpScanJob>>& TcpJobs() const { return tcpJobs; }

private:
    void CreateJobs();
    template <typename Job, typename ThreadFunction>
    static void Launch(Job& job, ThreadFunction function);
    template <typename Job>
    static void EndJob(Job& job);
    void Complete();

    DiscoveryView& view;
    UserMessages& messages;
    const CLanguage& language;
    const DiscoverySettings settings;

    std::vector<std::unique_ptr<SerialScanJob>> serialJobs;
    std::vector<std::unique_ptr<TcpScanJob>> tcpJobs;
    bool scanning = false;
};
