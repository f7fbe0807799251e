// What the running program costs, offscreen:
//  - first paint: from the process's start (as the kernel records it) to
//    the main window's first paint, with start-up run as the program runs
//    it, in fresh processes;
//  - one tick of the live display with a snapshot that changes every value
//    and with an unchanged one, repaint included;
//  - the resident memory and CPU time of this process while its main window
//    monitors a simulated TK-310 over loopback TCP for a minute
//    (CPL_BENCH_MONITOR_SECONDS sets another time), the device in a child
//    process so that only the program is counted.
// Goals: first paint under 0.5 s, a tick under 2 ms (median), under 80 MB
// resident and under 1% of a core while monitoring.

#include "link/DeviceFacts.h"
#include "bench/link/MonitoringBench.h"

#include "RecordingMessages.h"
#include "app/CLanguage.h"
#include "ui/main/CCPL_TK3x0Dlg.h"
#include "ui/main/ProgramMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr const char* kChildVariable = "CPL_BENCH_FIRST_PAINT_CHILD";
constexpr int kFirstPaintRuns = 10;
constexpr int kTicks = 2000;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Seconds since boot, on the clock the kernel's process start times use.
double BootSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// When this process started, in seconds since boot (field 22 of
// /proc/self/stat, in clock ticks).
double ProcessStartSeconds()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr int kStartTime = 22 - 3;  // fields after the command name start at field 3
    return fields.size() > kStartTime ? fields[kStartTime].toDouble() / double(sysconf(_SC_CLK_TCK)) : 0;
}

// In the child: reports the main window's first paint and closes it.
class FirstPaintProbe : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<CCPL_TK3x0Dlg*>(watched);
        if (window && event->type() == QEvent::Paint) {
            std::printf("%.1f\n", 1000.0 * (BootSeconds() - ProcessStartSeconds()));
            std::fflush(stdout);
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, window, &QWidget::close);
        }
        return false;
    }
};

void InstallFirstPaintProbe()
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        qApp->installEventFilter(new FirstPaintProbe);
}
Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintProbe)

void FirstPaint()
{
    QTemporaryDir settings;
    std::vector<double> runs;
    for (int run = 0; run < kFirstPaintRuns; ++run) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kChildVariable, "1");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", settings.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForFinished(30000) || child.exitCode() != 0) {
            std::printf("first paint: run %d failed\n", run);
            return;
        }
        runs.push_back(child.readAllStandardOutput().trimmed().toDouble());
    }
    std::printf("first paint       median %7.1f ms  min %7.1f  max %7.1f  (%d runs; goal < 500 ms)\n", Median(runs),
                *std::min_element(runs.begin(), runs.end()), *std::max_element(runs.begin(), runs.end()),
                kFirstPaintRuns);
}

void Settle()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

double MedianTickMs(CCPL_TK3x0Dlg& window, const LiveValues& a, const LiveValues& b)
{
    std::vector<double> ticks;
    ticks.reserve(kTicks);
    QElapsedTimer timer;
    for (int i = 0; i < kTicks; ++i) {
        timer.start();
        window.ShowLiveValues(i % 2 ? b : a);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ticks.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return Median(ticks);
}

void Ticks(const CLanguage& language)
{
    AppSettings settings;
    RecordingMessages messages;
    CCPL_TK3x0Dlg window({settings, language, &messages});
    window.show();
    Settle();
    const LiveValues a{.online = 1,
                       .modelId = DeviceFacts::kTk310,
                       .version = 20,
                       .statusBits = LiveValues::kVoltageThreshold.above,
                       .counter = 100,
                       .inputValue = 1234,
                       .convertedValue = 50,
                       .deviceVoltage = 2400,
                       .mode = 2,
                       .conversionEnabled = 1};
    LiveValues b = a;
    b.statusBits = LiveValues::kVoltageThreshold.below | LiveValues::kRelayOn;
    b.inputValue = 1240;
    b.convertedValue = 51;
    b.deviceVoltage = 2390;
    b.version = 21;
    MedianTickMs(window, a, b);  // warm-up: fonts, icons, caches
    std::printf("tick, all changed median %7.3f ms  (%d ticks; goal < 2 ms)\n", MedianTickMs(window, a, b), kTicks);
    std::printf("tick, unchanged   median %7.3f ms  (%d ticks)\n", MedianTickMs(window, a, a), kTicks);
}

long StatusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').front().toLong();
    }
    return -1;
}

void Monitor(const CLanguage& language)
{
    const char* chosen = std::getenv("CPL_BENCH_MONITOR_SECONDS");
    const int seconds = chosen && std::atoi(chosen) > 0 ? std::atoi(chosen) : 60;
    linktest::ForkedDevice device(linktest::Wire::Tcp, DeviceFacts::kTk310);
    if (!device.Ok()) {
        std::printf("monitoring: the simulated device did not start\n");
        return;
    }
    AppSettings settings = device.Settings();
    RecordingMessages messages;
    CCPL_TK3x0Dlg window({settings, language, &messages});
    window.show();
    window.ConnectDevice();
    QElapsedTimer waited;
    waited.start();
    while (!(window.Link().linkState && window.Link().linkState->IsOnline()) && waited.elapsed() < 5000)
        Settle();
    if (!window.Link().linkState || !window.Link().linkState->IsOnline()) {
        std::printf("monitoring: the device did not come online\n");
        return;
    }

    const double cpuBefore = linktest::CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = linktest::CpuSeconds() - cpuBefore;
    const double elapsed = double(wall.elapsed()) / 1000.0;
    const bool stillConnected = window.Link().linkState->IsOnline();
    window.DisconnectDevice();
    std::printf("monitoring %3d s  cpu %6.3f%% of a core (%.0f ms/min)  resident %.1f MB (peak %.1f MB)%s"
                "  (goals < 1%%, < 80 MB)\n",
                seconds, 100.0 * cpu / elapsed, 60000.0 * cpu / elapsed, double(StatusKilobytes("VmRSS:")) / 1024.0,
                double(StatusKilobytes("VmHWM:")) / 1024.0, stillConnected ? "" : "  DEVICE LOST");
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        return ProgramMain(argc, argv);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    CLanguage language;
    if (!language.Load(QStringLiteral(CPL_LANG_PROGRAM_DIR "/english.lng"))) {
        std::printf("no language file in %s\n", CPL_LANG_PROGRAM_DIR);
        return 1;
    }
    FirstPaint();
    Ticks(language);
    Monitor(language);
    return 0;
}
