#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "modbus/mbus.h"
#include "ui/discovery/ProbeTiming.h"
#include "ui/discovery/ScanResult.h"

// What one scan thread and the dialog's thread share. The thread writes the
// counters, its running flag and the result links; the dialog only reads
// them (and marks results it has listed). None of it needs a lock: each
// field is one atomic value and results are published whole.
struct ScanJob
{
    ScanJob() = default;
    ScanJob(const ScanJob&) = delete;
    ScanJob& operator=(const ScanJob&) = delete;
    // Frees the results; the owner has joined the thread before.
    ~ScanJob();

    std::thread worker;
    std::atomic<bool> thread{false};         // set until the scan thread has ended
    std::atomic<uint32_t> stop{0};           // 1 asks the thread to end before its next probe
    ConnectionHandle* connection = nullptr;  // the thread's open port or socket
    std::atomic<ScanResult*> results{nullptr};
    std::atomic<uint32_t> total{0};      // probe steps of the whole job
    std::atomic<uint32_t> done{0};       // probe steps finished
    std::atomic<uint32_t> remaining{0};  // estimated time left, in ms
    ProbeTiming timing;

    bool StopRequested() const { return stop.load(std::memory_order_acquire) != 0; }
    // One more step finished, never beyond the total.
    void CountStep();
    // The thread's last act: all steps count as done and the flag clears.
    void Finish();
};
