// How the main window waits for the device: the work on a helper thread,
// the window's event loop running meanwhile, and the busy cursor only while
// a wait lasts.

#include "ui/main/BusyWait.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

bool BusyCursorShown()
{
    // The override cursor is null when none is set, which counts as no busy cursor.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// Lets the event loop run once, as it does before a message box shows.
void RunEventLoopOnce()
{
    QEventLoop loop;
    // A zero-delay timer quits the loop on its first pass, so exec handles what is already queued
    // and returns.
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(BusyWait, ShortWorkShowsNoCursorAndLongWorkKeepsTheLoopRunningUnderTheBusyCursor)
{
    const struct
    {
        const char* name;
        std::chrono::milliseconds work;
        bool busy;
    } cases[] = {{"a usual transaction", 0ms, false}, {"a slow device", 400ms, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BusyWait wait;
        int ticks = 0;
        bool busyDuringWork = false;
        QTimer ticker;
        // The ticks only advance if the event loop runs during Wait, and the cursor is sampled
        // inside that loop.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            ++ticks;
            busyDuringWork = busyDuringWork || BusyCursorShown();
        });
        ticker.start(20);
        std::thread::id ranOn;
        wait.Wait([&] {
            ranOn = std::this_thread::get_id();
            std::this_thread::sleep_for(c.work);
        });
        EXPECT_NE(ranOn, std::this_thread::get_id());
        EXPECT_EQ(busyDuringWork, c.busy);
        // At 20 ms per tick, 400 ms of work gives about 20 ticks, so 10 leaves room. With no work,
        // zero ticks shows Wait returned without running the loop.
        if (c.busy)
            EXPECT_GE(ticks, 10) << "the loop stood still";
        else
            EXPECT_EQ(ticks, 0) << "a quiet wait runs no events";
        // The cursor is cleared only once the loop runs outside a wait, so it is checked after
        // that.
        RunEventLoopOnce();
        EXPECT_FALSE(BusyCursorShown());
        EXPECT_FALSE(wait.CursorShown());
    }
}

TEST(BusyWait, TheCursorStaysBetweenWaitsUntilTheLoopRunsOutsideOne)
{
    // With 10 ms given to the constructor, 60 ms of work is enough to show the cursor.
    BusyWait wait(10ms);
    const auto slow = [] { std::this_thread::sleep_for(60ms); };
    wait.Wait(slow);
    EXPECT_TRUE(BusyCursorShown()) << "no flicker before the next transaction";
    bool busyInSecond = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { busyInSecond = busyInSecond || BusyCursorShown(); });
    probe.start(5);
    wait.Wait(slow);
    EXPECT_TRUE(busyInSecond);
    RunEventLoopOnce();
    EXPECT_FALSE(BusyCursorShown()) << "a message box after the work gets the normal cursor";
}

TEST(BusyWait, AWaitStartedFromInsideAnotherEndsAfterIt)
{
    BusyWait wait(5ms);
    std::atomic<int> step{0};
    // -1 shows the inner work never ran.
    int innerSaw = -1;
    // This fires at 20 ms, while the outer Wait runs the loop during its 100 ms of work.
    QTimer::singleShot(20, [&] { wait.Wait([&] { innerSaw = step.load(); }); });
    wait.Wait([&] {
        std::this_thread::sleep_for(100ms);
        step = 1;
    });
    EXPECT_EQ(step.load(), 1);
    EXPECT_EQ(innerSaw, 1) << "the inner work waited for the outer one on the helper";
}

}  // namespace
