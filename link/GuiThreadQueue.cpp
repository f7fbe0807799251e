/*
 * Hands closures from any thread to the queue's own thread. Post appends under the mutex and emits
 * a queued signal, and RunPosted swaps out and runs everything pending at once.
 */
#include "link/GuiThreadQueue.h"

GuiThreadQueue::GuiThreadQueue()
{
    connect(this, &GuiThreadQueue::WorkPosted, this, &GuiThreadQueue::RunPosted, Qt::QueuedConnection);
}

void GuiThreadQueue::Post(std::function<void()> work)
{
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(work));
    }
    emit WorkPosted();
}

void GuiThreadQueue::RunPosted()
{
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(pending_);
    }
    for (const auto& work : ready)
        work();
}
