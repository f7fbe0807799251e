#pragma once

#include <cstddef>
#include <string_view>

#include "ui/discovery/ProbeOrder.h"
#include "ui/discovery/ScanJob.h"

// What a scan thread carries from probe to probe: the units still to ask and
// the end of its result list.
class UnitProber
{
public:
    explicit UnitProber(ScanJob& job) : job(job), results(job.results) {}

    // Asks the unit at index of the probe order for its identification on the
    // job's connection, unless it answered before. An answer becomes a result
    // with the given text, and the unit is not asked again.
    void Probe(std::size_t index, std::wstring_view text);

private:
    ScanJob& job;
    ProbeOrder order;
    ScanResultAppender results;
};
