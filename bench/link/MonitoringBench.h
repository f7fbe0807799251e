#pragma once

// What the monitoring benchmarks share: a simulated TK-3x0 in a child
// process, so that the CPU time measured in the benchmark's own process is
// the monitoring side's only, and stand-ins for the main window's parts.

#include "tests/link/SimulatedLink.h"

#include "app/UserMessages.h"
#include "link/LiveDisplayTimer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace linktest {

// CPU time of every thread of this process so far, in seconds, to the
// nanosecond of the scheduler's account.
inline double CpuSeconds()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

class NoMessages : public UserMessages
{
public:
    Answer Show(const QString&, const QString&, Icon) override { return Answer::Ok; }
};

class DiscardingTimer : public LiveDisplayTimer
{
public:
    void StartLiveDisplay(int) override {}
    void StopLiveDisplay() override {}
};

// A simulated device in a child process. The child reports where it can be
// reached, then serves, telling how many identifications it has received
// whenever the parent asks, until the parent closes the control pipe.
class ForkedDevice
{
public:
    ForkedDevice(Wire wire, uint16_t model) : wire_(wire)
    {
        int toParent[2], toChild[2];
        if (pipe(toParent) != 0 || pipe(toChild) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(toParent[0]);
            close(toChild[1]);
            Serve(wire, model, toParent[1], toChild[0]);
            _exit(0);
        }
        close(toParent[1]);
        close(toChild[0]);
        fromChild_ = fdopen(toParent[0], "r");
        control_ = toChild[1];
        char dir[4096] = {};
        unsigned port = 0;
        ok_ = fromChild_ && fscanf(fromChild_, "%u %4095s", &port, dir) == 2;
        port_ = uint16_t(port);
        comDir_ = dir;
    }

    ~ForkedDevice()
    {
        if (control_ >= 0)
            close(control_);
        if (fromChild_)
            fclose(fromChild_);
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
    }

    bool Ok() const { return ok_; }

    AppSettings Settings() const
    {
        if (wire_ != Wire::Tcp)
            ::setenv("MBUS_COM_DIR", comDir_.c_str(), 1);
        return SimulatedLink::SettingsFor(wire_, port_, SimulatedLink::DefaultLine(wire_));
    }

    // Identification requests the device has received so far.
    long Identifications()
    {
        unsigned long count = 0;
        if (write(control_, "?", 1) != 1 || fscanf(fromChild_, "%lu", &count) != 1)
            return -1;
        return long(count);
    }

private:
    static void Serve(Wire wire, uint16_t model, int out, int control)
    {
        SimulatedLink device(wire, model);
        FILE* report = fdopen(out, "w");
        fprintf(report, "%u %s\n", unsigned(device.Started() ? device.Tcp().Port() : 0),
                device.ComDir().toLocal8Bit().constData());
        fflush(report);
        char byte;
        while (read(control, &byte, 1) > 0) {
            fprintf(report, "%lu\n", static_cast<unsigned long>(device.ReadsOf(0)));
            fflush(report);
        }
        fclose(report);
    }

    Wire wire_;
    pid_t pid_ = -1;
    FILE* fromChild_ = nullptr;
    int control_ = -1;
    bool ok_ = false;
    uint16_t port_ = 0;
    std::string comDir_;
};

}  // namespace linktest
