#include "link/DeviceLinkState.h"

#include "link/TraceSink.h"

DeviceLinkState::DeviceLinkState(LinkProfile profile, LinkTiming timing, std::shared_ptr<TraceSink> trace)
    : profile(std::move(profile)), timing(timing), trace(std::move(trace))
{}

DeviceLinkState::~DeviceLinkState()
{
    // The link joins its worker before letting go of the record; this only
    // covers a record dropped without that.
    if (workerThread.joinable()) {
        if (workerThread.get_id() == std::this_thread::get_id())
            workerThread.detach();
        else
            workerThread.join();
    }
}

void DeviceLinkState::RequestStop()
{
    {
        std::lock_guard guard(pauseMutex);
        stopRequest.store(1);
    }
    pauseWake.notify_all();
}

bool DeviceLinkState::Pause(std::chrono::milliseconds duration)
{
    std::unique_lock guard(pauseMutex);
    return !pauseWake.wait_for(guard, duration, [this] { return stopRequest.load() != 0; });
}

bool DeviceLinkState::WaitForWorkerEnd(std::chrono::milliseconds limit)
{
    std::unique_lock guard(pauseMutex);
    return workerEnd.wait_for(guard, limit, [this] { return workerEnded; });
}

void DeviceLinkState::MarkWorkerEnded()
{
    {
        std::lock_guard guard(lock);
        live.online = 0;
    }
    {
        std::lock_guard guard(pauseMutex);
        workerEnded = true;
    }
    workerEnd.notify_all();
}

LiveValues DeviceLinkState::Snapshot() const
{
    std::lock_guard guard(lock);
    return live;
}

bool DeviceLinkState::IsOnline() const
{
    std::lock_guard guard(lock);
    return live.online == 1;
}

bool DeviceLinkState::HasConnection() const
{
    std::lock_guard guard(lock);
    return connection != nullptr;
}

void DeviceLinkState::SetConnection(ConnectionHandle* handle)
{
    // Traced from its first transaction on; no other thread has it yet.
    if (trace && handle)
        trace->Attach(handle);
    std::lock_guard guard(lock);
    connection = handle;
}

ConnectionHandle* DeviceLinkState::TakeConnection()
{
    ConnectionHandle* handle = nullptr;
    {
        std::unique_lock guard(lock);
        handle = connection;
        connection = nullptr;
        live.online = 0;
        // Other threads' transactions are bounded by their time-outs, so this
        // wait ends.
        connectionIdle.wait(guard, [this] { return connectionUsers == 0; });
    }
    // The sink must let go of the handle before the caller closes it.
    if (trace && handle)
        trace->Detach(handle);
    return handle;
}

ConnectionHandle* DeviceLinkState::Acquire()
{
    std::lock_guard guard(lock);
    if (connection)
        ++connectionUsers;
    return connection;
}

void DeviceLinkState::Release(ConnectionHandle* handle)
{
    if (!handle)
        return;
    {
        std::lock_guard guard(lock);
        --connectionUsers;
    }
    connectionIdle.notify_all();
}
