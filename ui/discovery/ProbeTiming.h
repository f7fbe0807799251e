#pragma once

#include <cstdint>

#include "link/DeviceFacts.h"

// How long one identification probe may take. The defaults are the values
// every transaction of the program uses; tests shorten them so a full walk
// takes seconds instead of hours.
struct ProbeTiming
{
    uint32_t probeTimeout = DeviceFacts::kTimeoutMs;  // first attempt of a read, in ms; doubled per retry
    uint32_t probeAttempts = DeviceFacts::kAttempts;
    int32_t connectTimeout = DeviceFacts::kTcpConnectTimeoutMs;  // TCP connection time-out, in ms
};
