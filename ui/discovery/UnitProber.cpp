/*
 * Reads one unit's identification registers. A full reply becomes a ScanResult appended to the
 * job's list, and its index is marked so that the unit is not asked again.
 */
#include "ui/discovery/UnitProber.h"

#include "link/DeviceFacts.h"

void UnitProber::Probe(std::size_t index, std::wstring_view text)
{
    const uint8_t unit = order[index];
    if (unit == 0)
        return;
    // Any failure (time-out, bad reply, exception) means nothing answered here.
    uint16_t registers[DeviceFacts::kRegisterCapacity] = {};
    // A reply with any other register count counts as no device.
    if (Mbus_Read03(job.connection, unit, DeviceFacts::kIdentificationRegister, DeviceFacts::kIdentificationCount,
                    registers, DeviceFacts::kRegisterCapacity, job.timing.probeTimeout,
                    job.timing.probeAttempts) != DeviceFacts::kIdentificationCount)
        return;
    auto* result = new ScanResult;
    result->SetText(text);
    result->modelId = registers[0];
    result->version = registers[1];
    result->unit = unit;
    results.Append(result);
    order.MarkAnswered(index);
}
