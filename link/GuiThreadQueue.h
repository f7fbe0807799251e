#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

// Runs work on the thread that made the queue (the GUI thread), from any
// thread, without waiting for it. Work still queued when the queue is
// destroyed is dropped.
//
// The work itself travels through a queue of our own under a std::mutex; only
// an argument-free signal crosses threads through Qt. That way the hand-over is
// visible to ThreadSanitizer, which cannot see the locks inside Qt.
class GuiThreadQueue : public QObject
{
    Q_OBJECT

public:
    GuiThreadQueue();

    void Post(std::function<void()> work);

signals:
    void WorkPosted();

private:
    void RunPosted();

    std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
};
