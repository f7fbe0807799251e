#pragma once

#include <cstdint>

// How long one identification probe may take. The defaults are the values
// every transaction of the program uses; tests shorten them so a full walk
// takes seconds instead of hours.
struct ProbeTiming
{
    uint32_t probeTimeout = 250;  // first attempt of a read, in ms; doubled per retry
    uint32_t probeAttempts = 2;
    int32_t connectTimeout = 2500;  // TCP connection time-out, in ms
};
