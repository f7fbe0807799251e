#pragma once

#include "link/TransactionWait.h"

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// How the main window waits for the device. The work runs on a helper
// thread; this thread waits quietly for a moment (the usual transaction is
// over by then) and otherwise goes on painting and running its timers,
// taking no user input: clicks and keys wait until the work has ended. A
// wait longer than the quiet moment shows the busy cursor, which stays until
// the event loop next runs outside a wait, so a message box that follows
// the work gets the normal cursor.
class BusyWait : public QObject, public TransactionWait
{
public:
    static constexpr std::chrono::milliseconds kQuietTime{30};

    explicit BusyWait(std::chrono::milliseconds quietTime = kQuietTime);
    ~BusyWait() override;

    BusyWait(const BusyWait&) = delete;
    BusyWait& operator=(const BusyWait&) = delete;

    // Must be called on the thread that made this object.
    void Wait(const std::function<void()>& work) override;

    bool CursorShown() const { return cursorShown; }

private:
    struct Job;

    void Serve();
    void ShowCursor();
    void HideCursorOutsideWaits();

    const std::chrono::milliseconds quietTime;
    std::mutex mutex;
    std::condition_variable queued;
    std::condition_variable finished;
    std::deque<Job*> jobs;
    bool stopping = false;
    // Waits under way on this object's thread, nested ones included.
    int waiting = 0;
    bool cursorShown = false;
    std::thread helper;
};
