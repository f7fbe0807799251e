// What the main window's actions cost against a simulated TK-310 (in a
// child process), over loopback TCP and over a pseudo-terminal in RTU,
// offscreen:
//  - from the click on the connect button to the first live values on
//    screen (the first display tick after the device is online: the tick
//    comes every 250 ms), and to the filled grid (the read after connecting,
//    which looks for the device every 50 ms, then one read per row);
//  - how long a parameter write of every row of the grid blocks the window,
//    beside the wire time of as many transactions on a connection of this
//    program's own (the unlock's read, the rows' writes, the save command
//    and the relock's read).
// Medians of CPL_BENCH_ACTION_RUNS runs (default 15). Goal: the wire time
// plus the pauses named above, nothing more.

#include "bench/link/MonitoringBench.h"

#include "RecordingMessages.h"
#include "app/CLanguage.h"
#include "link/CloseConnection.h"
#include "link/DeviceFacts.h"
#include "modbus/mbus.h"
#include "model/RegisterDescriptor.h"
#include "params/ParameterCtrl.h"
#include "params/ParameterItem.h"
#include "ui/controls/CXButton.h"
#include "ui/controls/CXValue.h"
#include "ui/main/CCPL_TK3x0Dlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr int kLimitMs = 10000;
constexpr uint16_t kBounceRegister = 107;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Runs the event loop until done() holds; the time on the clock then, in
// milliseconds, or -1 after the limit.
double WhenDone(const QElapsedTimer& clock, const std::function<bool()>& done)
{
    while (!done()) {
        if (clock.elapsed() > kLimitMs)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

// Marks every register row of the grid as changed and enabled, its value
// kept (the device's own, from the read after connecting), so that the write
// sends every one of them and the device takes them all. The count of rows
// and of the transactions they take (the password row writes each character
// twice, to its register and to the password entry).
struct WriteLoad
{
    int rows = 0;
    int transactions = 0;
};

WriteLoad MarkEveryRowChanged(CParameterCtrl& grid)
{
    WriteLoad load;
    for (const auto& group : grid.groups) {
        for (const auto& row : group->children) {
            if (!row->descriptor)
                continue;
            row->flags &= ~CParameterItem::ROW_DISABLED;
            row->storedValue = row->value.IsInt() ? CParameterValue::FromInt(row->value.ToInt() + 1)
                                                  : CParameterValue::FromText(row->value.ToText() + u'x');
            ++load.rows;
            load.transactions += row->descriptor->kind == REG_TEXT8 ? 2 * DeviceFacts::kPasswordLength : 1;
        }
    }
    return load;
}

// The median wire time of one write on a connection of this program's own,
// as the window's transactions are made.
double RawWriteMs(const AppSettings& settings, bool tcp, int writes)
{
    ConnectionHandle* handle = nullptr;
    if (tcp) {
        handle = Mbus_TcpOpen(L"127.0.0.1", settings.tcpPort, DeviceFacts::kTcpConnectTimeoutMs);
    } else {
        const std::wstring port = settings.portName.toStdWString();
        handle = Mbus_ComOpen(port.c_str());
        if (handle)
            Mbus_ComSetup(handle, MBUS_COM_SPEED(settings.speedIndex), MBUS_COM_BITS_8, MBUS_COM_PARITY_NONE,
                          MBUS_COM_STOP_2);
    }
    if (!handle)
        return -1;
    Mbus_SetProtocol(handle, MBUS_PROTOCOL_RTU);
    std::vector<double> times;
    QElapsedTimer clock;
    for (int i = 0; i < writes; ++i) {
        clock.start();
        if (Mbus_Write06(handle, settings.deviceAddress, kBounceRegister, 100, DeviceFacts::kTimeoutMs,
                         DeviceFacts::kAttempts) != 1)
            break;
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    const bool complete = int(times.size()) == writes;
    CloseConnection(handle, tcp);
    return complete ? Median(times) : -1;
}

void Measure(linktest::Wire wire, const CLanguage& language, int runs)
{
    const char* name = linktest::WireName(wire);
    linktest::ForkedDevice device(wire, DeviceFacts::kTk310);
    if (!device.Ok()) {
        std::printf("%s: the simulated device did not start\n", name);
        return;
    }
    AppSettings settings = device.Settings();
    RecordingMessages messages;
    CCPL_TK3x0Dlg window({settings, language, &messages});
    window.show();
    const CCPL_TK3x0Dlg::Controls& ui = window.Ui();

    std::vector<double> firstValues, filledGrid, writeBlocked;
    WriteLoad load;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        ui.connectButton->click();
        const double grid = WhenDone(clock, [&] { return ui.grid->isEnabled() && ui.connectButton->isEnabled(); });
        const double values = WhenDone(clock, [&] { return !ui.valueRows[0]->isHidden(); });
        if (grid < 0 || values < 0) {
            std::printf("%s: run %d did not connect\n", name, run);
            return;
        }
        // The order of the two is not fixed; each is timed from the click.
        firstValues.push_back(values);
        filledGrid.push_back(grid);

        load = MarkEveryRowChanged(*ui.grid);
        clock.start();
        window.WriteParametersToDevice();
        writeBlocked.push_back(double(clock.nsecsElapsed()) / 1e6);
        ui.connectButton->click();
    }
    if (!messages.Entries().empty())
        std::printf("%s: the window said: %s\n", name, messages.Texts().front().toUtf8().constData());

    // Besides the rows: the unlock's read, the save command, the relock's read.
    const int transactions = load.transactions + 3;
    const double raw = RawWriteMs(settings, wire == linktest::Wire::Tcp, 200);
    std::printf("%-4s click -> first live values  median %7.1f ms  (first tick at 250 ms)\n", name,
                Median(firstValues));
    std::printf("%-4s click -> filled grid        median %7.1f ms\n", name, Median(filledGrid));
    std::printf("%-4s write of %d rows blocks      median %7.2f ms  (%d transactions; wire %.3f ms each = %.2f ms; "
                "ratio %.2f)\n",
                name, load.rows, Median(writeBlocked), transactions, raw, raw * transactions,
                Median(writeBlocked) / (raw * transactions));
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Connecting saves the unit address; it goes to a folder of the run.
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsHome.filePath("user")));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(settingsHome.filePath("machine")));
    QApplication application(argc, argv);
    CLanguage language;
    if (!language.Load(QCoreApplication::applicationDirPath() + QStringLiteral("/english.lng"))) {
        std::printf("english.lng is not beside the benchmark\n");
        return 1;
    }
    const char* chosen = std::getenv("CPL_BENCH_ACTION_RUNS");
    const int runs = chosen && std::atoi(chosen) > 0 ? std::atoi(chosen) : 15;
    for (const linktest::Wire wire : {linktest::Wire::Tcp, linktest::Wire::Rtu})
        Measure(wire, language, runs);
    return 0;
}
