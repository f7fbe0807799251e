#pragma once

#include <cstdint>

#include "ui/discovery/ScanJob.h"

// The scan of one serial port over every framing, speed and parity.
struct SerialScanJob : ScanJob
{
    uint8_t port = 0;  // n of "COMn"
};
