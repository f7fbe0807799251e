/*
 * Keeps a job's shared counters and results consistent for the dialog's progress readout.
 */
#include "ui/discovery/ScanJob.h"

ScanJob::~ScanJob()
{
    FreeScanResults(results);
}

void ScanJob::CountStep()
{
    const uint32_t count = done.load(std::memory_order_relaxed);
    if (count < total.load(std::memory_order_relaxed))
        done.store(count + 1, std::memory_order_relaxed);
}

void ScanJob::Finish()
{
    done.store(total.load(std::memory_order_relaxed), std::memory_order_relaxed);
    remaining.store(0, std::memory_order_relaxed);
    // Released last, so a reader that sees the flag clear also sees the final counts.
    thread.store(false, std::memory_order_release);
}
