/*
 * Guards the request list with one mutex. Add wakes every waiter only after unlocking, and
 * WaitForCount rechecks the count under the lock on each wake.
 */
#include "tools/sim/RequestLog.h"

namespace tk3x0sim {

void RequestLog::Add(const RecordedRequest& request)
{
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    added_.notify_all();
}

std::vector<RecordedRequest> RequestLog::Snapshot() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t RequestLog::Count() const
{
    std::lock_guard lock(mutex_);
    return requests_.size();
}

void RequestLog::Clear()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
}

bool RequestLog::WaitForCount(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // The predicate form ignores spurious wakes, and at time-out it still reports whether the
    // count was reached.
    return added_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

}  // namespace tk3x0sim
