#pragma once

#include <cstdint>

#include "ui/discovery/ProbeOrder.h"
#include "ui/discovery/SerialScanJob.h"

namespace SerialScan {
constexpr uint32_t kSettings = 2 * 6 * 3;                   // framings x speeds x parities
constexpr uint32_t kSteps = kSettings * ProbeOrder::kSize;  // 8892 probe steps
constexpr uint32_t kMsPerStep = 500;                        // estimate shown to the user
}  // namespace SerialScan

// Probes every unit address on one serial port with every framing, speed and
// parity the devices support, until done or asked to stop. Ends with the
// port closed and the job's running flag cleared.
uint32_t SerialScanThread(SerialScanJob* job);
