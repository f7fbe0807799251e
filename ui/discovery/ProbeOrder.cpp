#include "ui/discovery/ProbeOrder.h"

#include "link/DeviceFacts.h"

ProbeOrder::ProbeOrder()
{
    std::size_t next = 0;
    // A device that still has its factory address answers at its model id.
    units[next++] = DeviceFacts::kTk310;
    units[next++] = DeviceFacts::kTk320;
    for (unsigned unit = 1; unit <= kSize; ++unit) {
        if (unit != DeviceFacts::kTk310 && unit != DeviceFacts::kTk320)
            units[next++] = static_cast<uint8_t>(unit);
    }
}
