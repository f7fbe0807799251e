#include "ui/discovery/UnitProber.h"

void UnitProber::Probe(std::size_t index, std::wstring_view text)
{
    const uint8_t unit = order[index];
    if (unit == 0)
        return;
    // Any failure (time-out, bad reply, exception) means nothing answered here.
    uint16_t registers[64] = {};
    if (Mbus_Read03(job.connection, unit, 0, 2, registers, 64, job.timing.probeTimeout, job.timing.probeAttempts) != 2)
        return;
    auto* result = new ScanResult;
    result->SetText(text);
    result->modelId = registers[0];
    result->version = registers[1];
    result->unit = unit;
    results.Append(result);
    order.MarkAnswered(index);
}
