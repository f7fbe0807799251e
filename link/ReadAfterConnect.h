#pragma once

#include "link/GuiThreadQueue.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class DeviceLinkState;

// Waits in the background for a new link to come online, then has the work
// that fills the grid (the catalogue build and the parameter read) run on
// the thread that made this object, the one that owns the grid. Ends
// without doing anything when the link stops first.
class ReadAfterConnect
{
public:
    static constexpr std::chrono::milliseconds kPollInterval{50};

    ReadAfterConnect();
    ~ReadAfterConnect();

    ReadAfterConnect(const ReadAfterConnect&) = delete;
    ReadAfterConnect& operator=(const ReadAfterConnect&) = delete;

    // Starts waiting on `link` (the record DeviceLink::ConnectDevice made);
    // a wait still running from an earlier link is ended first. Without a
    // record there is nothing to wait for.
    void Start(std::shared_ptr<DeviceLinkState> link, std::function<void()> buildAndRead);
    // Ends the wait (within one poll interval) without doing the work.
    void Stop();
    // True once the wait has ended, with the work queued or given up.
    bool Finished() const { return finished_.load(); }

private:
    std::atomic<bool> cancel_{false};
    std::atomic<bool> finished_{true};
    std::thread thread_;
    std::shared_ptr<DeviceLinkState> link_;
    GuiThreadQueue queue_;
};
