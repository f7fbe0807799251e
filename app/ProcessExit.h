#pragma once

// Ending the process is reached through here, so that a test can observe the
// request instead of losing its own process.
class ProcessExit
{
public:
    virtual ~ProcessExit() = default;

    // Ends the process at once with the given status: no window is closed,
    // nothing is written, no destructor runs. Only a test's stand-in returns.
    virtual void Exit(int status) = 0;

    // The real one.
    static ProcessExit& System();
};
