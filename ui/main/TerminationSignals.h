#pragma once

#include <memory>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C in the terminal) end
// the program the way closing its windows does: every event loop returns,
// so the open message box or the main window closes, the device link is
// stopped and its port or connection closed on the way out. Only one object
// may exist at a time; it restores the default handling when it goes.
class TerminationSignals
{
public:
    // Needs the application object.
    TerminationSignals();
    ~TerminationSignals();

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    std::unique_ptr<QSocketNotifier> notifier;
};
