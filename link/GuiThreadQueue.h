#pragma once

#include <QObject>

#include <functional>
#include <memory>

// Runs work on the thread that made the queue (the GUI thread), from any
// thread, without waiting for it. Work still queued when the queue is
// destroyed is dropped.
class GuiThreadQueue
{
public:
    GuiThreadQueue();
    ~GuiThreadQueue();

    GuiThreadQueue(const GuiThreadQueue&) = delete;
    GuiThreadQueue& operator=(const GuiThreadQueue&) = delete;

    void Post(std::function<void()> work);

private:
    std::unique_ptr<QObject> context_;
};
