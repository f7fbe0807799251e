#include "ui/discovery/ProbeOrder.h"

ProbeOrder::ProbeOrder()
{
    std::size_t next = 0;
    units[next++] = 27;
    units[next++] = 28;
    for (unsigned unit = 1; unit <= kSize; ++unit) {
        if (unit != 27 && unit != 28)
            units[next++] = static_cast<uint8_t>(unit);
    }
}
