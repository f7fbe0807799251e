#pragma once

#include <functional>

// How the thread that owns a link waits for the device: its transactions
// and the wait for the worker's end. The main window plugs in a wait that
// keeps its windows painting meanwhile; without one the work simply runs on
// the calling thread.
class TransactionWait
{
public:
    // Runs work and returns once it has ended.
    virtual void Wait(const std::function<void()>& work) = 0;

protected:
    ~TransactionWait() = default;
};
