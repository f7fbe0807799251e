#pragma once

#include <chrono>
#include <cstdint>

// The pauses and time-outs of the connection worker. The defaults are the
// product's; tests of the retry logic may shorten them to keep the suite fast.
struct LinkTiming
{
    std::chrono::milliseconds cyclePause{100};    // after every poll cycle
    std::chrono::milliseconds reopenPause{2000};  // after a failed open
    uint32_t identifyTimeout = 250;               // first identification attempt; doubles per attempt
    uint32_t identifyAttempts = 5;
    uint32_t pollTimeout = 250;
    uint32_t pollAttempts = 2;
    int32_t tcpConnectTimeout = 2500;
};
