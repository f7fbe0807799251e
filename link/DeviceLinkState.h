#pragma once

#include "link/LinkProfile.h"
#include "link/LinkTiming.h"
#include "link/LiveValues.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class TraceSink;
typedef struct ConnectionHandle ConnectionHandle;

// The record of one running link: its worker thread, the stop request, the
// open connection and the live values the worker publishes.
//
// `lock` guards the connection and the live values; it is held only while
// copying and never across a library call, so it cannot nest with the
// connection handle's own transaction lock. Other threads reach the
// connection only through UseConnection, which keeps it from being closed
// under their transaction.
class DeviceLinkState
{
public:
    // Every connection the link opens is handed to `trace`, when given.
    DeviceLinkState(LinkProfile profile, LinkTiming timing, std::shared_ptr<TraceSink> trace = nullptr);
    ~DeviceLinkState();

    DeviceLinkState(const DeviceLinkState&) = delete;
    DeviceLinkState& operator=(const DeviceLinkState&) = delete;

    const LinkProfile profile;
    const LinkTiming timing;
    const std::shared_ptr<TraceSink> trace;

    std::thread workerThread;

    // Asks the worker to end and wakes it from its pauses.
    void RequestStop();
    bool StopRequested() const { return stopRequest.load() != 0; }
    // Waits up to `limit` for the worker to say it has ended.
    bool WaitForWorkerEnd(std::chrono::milliseconds limit);

    LiveValues Snapshot() const;
    bool IsOnline() const;
    bool HasConnection() const;

    // Runs body(handle) on the current connection (a null handle when there
    // is none, which the library answers with an error). The connection is
    // not closed until body has returned.
    template <typename Body>
    auto UseConnection(Body&& body)
    {
        ConnectionHandle* handle = Acquire();
        struct Release
        {
            DeviceLinkState* state;
            ConnectionHandle* handle;
            ~Release() { state->Release(handle); }
        } release{this, handle};
        return body(handle);
    }

    // The worker's side.
    bool Pause(std::chrono::milliseconds duration);
    void SetConnection(ConnectionHandle* handle);
    // Takes the connection out of the record (online drops with it) and
    // waits until no other thread is inside a transaction on it; the caller
    // closes the handle it gets.
    ConnectionHandle* TakeConnection();
    template <typename Change>
    void Update(Change&& change)
    {
        std::lock_guard guard(lock);
        change(live);
    }
    void MarkWorkerEnded();

private:
    ConnectionHandle* Acquire();
    void Release(ConnectionHandle* handle);

    std::atomic<uint32_t> stopRequest{0};
    std::mutex pauseMutex;
    std::condition_variable pauseWake;
    bool workerEnded = false;
    std::condition_variable workerEnd;

    mutable std::mutex lock;
    std::condition_variable connectionIdle;
    ConnectionHandle* connection = nullptr;
    int connectionUsers = 0;
    LiveValues live;
};
