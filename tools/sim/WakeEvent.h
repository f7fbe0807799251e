#pragma once

#include <chrono>

namespace tk3x0sim {

// A stop signal that threads can both poll() on and sleep against: once
// raised it stays raised, so every waiting thread sees it.
class WakeEvent
{
public:
    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    bool Valid() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    void Raise();
    bool Raised() const;
    // Sleeps for `duration` unless raised first; true when raised.
    bool SleepFor(std::chrono::milliseconds duration) const;

private:
    int fd_ = -1;
};

}  // namespace tk3x0sim
