#pragma once

#include <cstdint>
#include <functional>

#include "modbus/mbus.h"
#include "ui/discovery/ProbeTiming.h"

// Where a scan looks and how long each probe may take. The defaults scan
// this machine's serial ports and local networks with the program's usual
// time-outs; tests give loopback addresses, their own ports and short waits.
struct DiscoverySettings
{
    // Both fill a list of at most size entries and give the count.
    std::function<int32_t(uint32_t* addresses, uint32_t size)> addressSource = Mbus_TcpAvailableList;
    std::function<int32_t(uint8_t* ports, uint32_t size)> portSource = Mbus_ComAvailableList;
    ProbeTiming timing;
};
