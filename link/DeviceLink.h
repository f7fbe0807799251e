#pragma once

#include "link/DeviceLinkState.h"
#include "link/GuiThreadQueue.h"
#include "link/LinkNotices.h"
#include "link/LinkTiming.h"
#include "link/TraceSink.h"

#include <atomic>
#include <functional>
#include <memory>

class AppSettings;
class CLanguage;
class LiveDisplayTimer;
class TransactionWait;
class UserMessages;

// Starts and stops the connection worker for the main window, which
// delegates its connect and disconnect to this object. Lives on the GUI
// thread; other threads only read `linkRunning` and the state they were
// given.
class DeviceLink : private LinkNotices
{
public:
    // How long DisconnectDevice waits for the worker to notice the stop
    // before it waits for the worker's current transaction to end.
    static constexpr std::chrono::milliseconds kStopWait{5000};
    static constexpr int kLiveDisplayPeriodMs = 250;

    DeviceLink(const AppSettings& settings, LiveDisplayTimer& timer, UserMessages& messages, const CLanguage& language,
               LinkTiming timing = {});
    ~DeviceLink();

    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // Starts the worker with the settings as they are now and the live
    // display timer. 1 also when a link already runs; 0 when the worker
    // could not be started.
    int ConnectDevice();
    // Stops the timer and the worker and closes the connection. Always 1.
    int DisconnectDevice();

    // How this thread waits for the device from now on; null: the work runs
    // on this thread.
    void SetTransactionWait(TransactionWait* wait) { wait_ = wait; }

    // A transaction of this thread on the state's connection: body(handle),
    // run the way this thread waits for the device.
    template <typename Body>
    auto Transact(DeviceLinkState& state, Body&& body)
    {
        decltype(state.UseConnection(body)) result{};
        RunWaiting([&] { result = state.UseConnection(body); });
        return result;
    }

    std::atomic<int> linkRunning{0};
    // The running link's record, or none. Threads that outlive a disconnect
    // keep their own reference.
    std::shared_ptr<DeviceLinkState> linkState;

    // The frame trace of every connection the link opens, for the traffic
    // monitor; it outlives each run of the link.
    TraceSink& Trace() const { return *trace_; }

private:
    void NotifyConnectionFailing(bool portAccessDenied) override;
    void RunWaiting(const std::function<void()>& work);

    const AppSettings& settings_;
    LiveDisplayTimer& timer_;
    UserMessages& messages_;
    const CLanguage& language_;
    const LinkTiming timing_;
    GuiThreadQueue notices_;
    const std::shared_ptr<TraceSink> trace_ = std::make_shared<TraceSink>();
    TransactionWait* wait_ = nullptr;
};
