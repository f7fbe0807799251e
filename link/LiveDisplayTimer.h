#pragma once

// The main window's live display timer, started while a link runs.
class LiveDisplayTimer
{
public:
    virtual void StartLiveDisplay(int periodMs) = 0;
    virtual void StopLiveDisplay() = 0;

protected:
    ~LiveDisplayTimer() = default;
};
