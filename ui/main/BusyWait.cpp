/*
 * Runs each Wait's work on one helper thread, which starts with the object. The calling thread
 * first blocks for the quiet time and then pumps events, without user input, until the work ends.
 * Each Job lives on the waiter's stack and reaches the helper by pointer through the queue. The
 * queued variable wakes the helper; finished and the dispatcher's wakeUp wake the waiter. The busy
 * cursor appears once a wait outlasts the quiet time, and a zero timer removes it when no wait is
 * under way.
 */
#include "ui/main/BusyWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

struct BusyWait::Job
{
    const std::function<void()>* work;
    QAbstractEventDispatcher* waiter;  // woken when the work has ended
    bool done = false;
};

// helper is the last member, so the mutex, the condition variables and the queue exist before the
// thread enters Serve.
BusyWait::BusyWait(std::chrono::milliseconds quietTime) : quietTime(quietTime), helper([this] { Serve(); }) {}

BusyWait::~BusyWait()
{
    {
        std::lock_guard guard(mutex);
        stopping = true;
    }
    queued.notify_all();
    helper.join();
    if (cursorShown)
        QGuiApplication::restoreOverrideCursor();
}

void BusyWait::Serve()
{
    std::unique_lock guard(mutex);
    for (;;) {
        queued.wait(guard, [this] { return stopping || !jobs.empty(); });
        // Jobs still queued when stopping is set run first; the helper exits only once the queue
        // is empty.
        if (jobs.empty())
            return;
        Job* job = jobs.front();
        jobs.pop_front();
        guard.unlock();
        (*job->work)();
        guard.lock();
        // The waiter may return as soon as done is set; job is gone then.
        QAbstractEventDispatcher* waiter = job->waiter;
        job->done = true;
        finished.notify_all();
        if (waiter)
            waiter->wakeUp();
    }
}

void BusyWait::Wait(const std::function<void()>& work)
{
    Job job{&work, QAbstractEventDispatcher::instance()};
    std::unique_lock guard(mutex);
    jobs.push_back(&job);
    queued.notify_all();
    if (finished.wait_for(guard, quietTime, [&job] { return job.done; }))
        return;
    guard.unlock();

    // This counts nested waits, because processEvents may run another handler that calls Wait
    // again.
    ++waiting;
    ShowCursor();
    // The check takes the lock because the helper sets done under the mutex.
    const auto done = [&] {
        std::lock_guard check(mutex);
        return job.done;
    };
    // Paints, timers and queued work go on; clicks and keys are kept for later.
    while (!done())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    --waiting;
    QTimer::singleShot(0, this, &BusyWait::HideCursorOutsideWaits);
}

void BusyWait::ShowCursor()
{
    // A plain QCoreApplication has no override cursor.
    if (cursorShown || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    cursorShown = true;
}

void BusyWait::HideCursorOutsideWaits()
{
    if (waiting > 0 || !cursorShown)
        return;
    QGuiApplication::restoreOverrideCursor();
    cursorShown = false;
}
