#include "ui/discovery/DiscoveryEngine.h"

#include <QString>
#include <chrono>
#include <system_error>
#include <thread>
#include <type_traits>

#include "app/CLanguage.h"
#include "app/TextFormat.h"
#include "app/UserMessages.h"
#include "link/CloseConnection.h"
#include "ui/discovery/DiscoveryView.h"
#include "ui/discovery/SerialScanThread.h"
#include "ui/discovery/TcpScanThread.h"

namespace {

constexpr uint32_t kListCapacity = 255;
constexpr auto kStopCheckStep = std::chrono::milliseconds(100);
constexpr auto kStopWaitLimit = std::chrono::milliseconds(5000);

// Both sources fill a caller's array; a failing source counts as empty.
template <typename Entry, typename Source>
std::vector<Entry> ReadList(const Source& source)
{
    std::vector<Entry> list(kListCapacity);
    const int32_t count = source ? source(list.data(), kListCapacity) : 0;
    list.resize(count > 0 ? std::min<uint32_t>(static_cast<uint32_t>(count), kListCapacity) : 0);
    return list;
}

}  // namespace

DiscoveryEngine::DiscoveryEngine(DiscoveryView& view, UserMessages& messages, const CLanguage& language,
                                 DiscoverySettings settings)
    : view(view), messages(messages), language(language), settings(std::move(settings))
{}

DiscoveryEngine::~DiscoveryEngine()
{
    StopScan();
}

void DiscoveryEngine::CreateJobs()
{
    const auto addresses = ReadList<uint32_t>(settings.addressSource);
    const auto ports = ReadList<uint8_t>(settings.portSource);
    // All jobs of port 502 first, then all of port 503, addresses in list order.
    for (const uint32_t tcpPort : kTcpPorts) {
        for (const uint32_t address : addresses) {
            auto job = std::make_unique<TcpScanJob>();
            job->address = address;
            job->tcpPort = tcpPort;
            job->timing = settings.timing;
            tcpJobs.push_back(std::move(job));
        }
    }
    for (const uint8_t port : ports) {
        auto job = std::make_unique<SerialScanJob>();
        job->port = port;
        job->timing = settings.timing;
        serialJobs.push_back(std::move(job));
    }
}

template <typename Job, typename ThreadFunction>
void DiscoveryEngine::Launch(Job& job, ThreadFunction function)
{
    // Raised before the thread exists: a thread that ends at once (a port
    // held by another program) must not find its flag still unset and leave
    // it to be set after it has ended.
    job.thread.store(true, std::memory_order_relaxed);
    try {
        job.worker = std::thread(function, &job);
    } catch (const std::system_error&) {
        // No thread for this job: it counts as finished with nothing found.
        job.Finish();
    }
}

int DiscoveryEngine::StartScan()
{
    if (scanning)
        return 1;
    CreateJobs();
    for (auto& job : tcpJobs)
        Launch(*job, TcpScanThread);
    for (auto& job : serialJobs)
        Launch(*job, SerialScanThread);
    scanning = true;
    view.StartScanTimer(kTimerPeriodMs);
    return 1;
}

template <typename Job>
void DiscoveryEngine::EndJob(Job& job)
{
    // Each thread looks at its stop flag before every probe, and a probe ends
    // by its own time-out, so the wait is short; no thread is ever killed.
    for (auto waited = std::chrono::milliseconds(0);
         job.thread.load(std::memory_order_acquire) && waited < kStopWaitLimit; waited += kStopCheckStep)
        std::this_thread::sleep_for(kStopCheckStep);
    if (job.worker.joinable())
        job.worker.join();
    CloseConnection(job.connection, std::is_same_v<Job, TcpScanJob>);
}

int DiscoveryEngine::StopScan()
{
    if (!scanning)
        return 1;
    view.StopScanTimer();
    for (auto& job : tcpJobs)
        job->stop.store(1, std::memory_order_release);
    for (auto& job : serialJobs)
        job->stop.store(1, std::memory_order_release);
    // Results go with their jobs, and only once the job's thread has ended.
    for (auto& job : tcpJobs)
        EndJob(*job);
    tcpJobs.clear();
    for (auto& job : serialJobs)
        EndJob(*job);
    serialJobs.clear();
    view.SetStatus(language.GetText(QStringLiteral("FIND_INFO_COMPLETE")));
    scanning = false;
    return 1;
}

void DiscoveryEngine::OnTimer()
{
    if (!scanning)
        return;
    uint64_t totalSum = 0;
    uint64_t doneSum = 0;
    uint32_t largestRemaining = 0;
    bool anyRunning = false;
    auto collect = [&](ScanJob& job) {
        for (ScanResult* result = job.results.load(std::memory_order_acquire); result;
             result = result->next.load(std::memory_order_acquire)) {
            if (!(result->modelId & ScanResult::kListedMark)) {
                view.AddRow(DiscoveryRow::FromResult(*result, language));
                result->modelId |= ScanResult::kListedMark;
            }
        }
        totalSum += job.total.load(std::memory_order_relaxed);
        doneSum += job.done.load(std::memory_order_relaxed);
        largestRemaining = std::max(largestRemaining, job.remaining.load(std::memory_order_relaxed));
        anyRunning = anyRunning || job.thread.load(std::memory_order_acquire);
    };
    for (auto& job : tcpJobs)
        collect(*job);
    for (auto& job : serialJobs)
        collect(*job);

    view.SetProgress(totalSum == 0 ? DiscoveryView::kProgressRange
                                   : static_cast<int>(doneSum * DiscoveryView::kProgressRange / totalSum));
    view.SetStatus(FormatText(language.GetText(QStringLiteral("FIND_ENDTIME_FIND")), largestRemaining / 60000,
                              largestRemaining % 60000 / 1000));
    if (!anyRunning)
        Complete();
}

void DiscoveryEngine::Complete()
{
    StopScan();
    view.SetStartButton(language.GetText(QStringLiteral("IDC_FIND_FBEGIN_BUTTON_START")), kStartIcon);
    const bool found = view.RowCount() > 0;
    messages.Show(language.GetText(found ? QStringLiteral("MSG_FIND_COMPLETE_SUCCESS")
                                         : QStringLiteral("MSG_FIND_COMPLETE_ERROR")),
                  language.GetText(QStringLiteral("MSG_TITLE_FIND_DEV")),
                  found ? UserMessages::Icon::Information : UserMessages::Icon::Warning);
}
