#pragma once

#include <cstdint>

#include "ui/discovery/ScanJob.h"

// The scan of the /24 network around one local address on one TCP port.
struct TcpScanJob : ScanJob
{
    uint32_t address = 0;  // local IPv4 address, first octet in the top byte
    uint32_t tcpPort = 0;
};
