#include "ui/discovery/ProbeOrder.h"

#include "link/DeviceFacts.h"

ProbeOrder::ProbeOrder()
{
    std::size_t next = 0;
    // The addresses equal to the two model ids are the likeliest; try them first.
    units[next++] = DeviceFacts::kTk310;
    units[next++] = DeviceFacts::kTk320;
    for (unsigned unit = AppSettings::kDeviceAddressMin; unit <= AppSettings::kDeviceAddressMax; ++unit) {
        if (unit != DeviceFacts::kTk310 && unit != DeviceFacts::kTk320)
            units[next++] = static_cast<uint8_t>(unit);
    }
}
