#pragma once

#include "link/DeviceFacts.h"

#include <chrono>
#include <cstdint>

// The pauses and time-outs of the connection worker. The defaults are the
// product's; tests of the retry logic may shorten them to keep the suite fast.
struct LinkTiming
{
    std::chrono::milliseconds cyclePause{100};           // after every poll cycle
    std::chrono::milliseconds reopenPause{2000};         // after a failed open
    uint32_t identifyTimeout = DeviceFacts::kTimeoutMs;  // first identification attempt; doubles per attempt
    uint32_t identifyAttempts = DeviceFacts::kIdentificationAttempts;
    uint32_t pollTimeout = DeviceFacts::kTimeoutMs;
    uint32_t pollAttempts = DeviceFacts::kAttempts;
    int32_t tcpConnectTimeout = DeviceFacts::kTcpConnectTimeoutMs;
};
