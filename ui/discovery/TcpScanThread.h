#pragma once

#include <cstdint>

#include "ui/discovery/TcpScanJob.h"

// Probes every unit address on every host of the /24 network around the job's
// address, on the job's TCP port, until done or asked to stop.
namespace TcpScan {
constexpr uint32_t kHosts = 254;
constexpr uint32_t kMsPerHost = 2500;  // estimate: what a silent host costs
constexpr uint32_t kMsPerProbe = 500;
}  // namespace TcpScan

uint32_t TcpScanThread(TcpScanJob* job);
