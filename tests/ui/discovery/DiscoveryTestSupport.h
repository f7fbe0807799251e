#pragma once

#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/CLanguage.h"
#include "ui/discovery/DiscoveryEngine.h"
#include "ui/discovery/DiscoveryView.h"

namespace discovery_test {

// Records what the engine shows, as the dialog would display it.
class RecordingView : public DiscoveryView
{
public:
    void StartScanTimer(unsigned periodMs) override
    {
        timerRunning = true;
        timerPeriod = periodMs;
    }
    void StopScanTimer() override { timerRunning = false; }
    void AddRow(const DiscoveryRow& row) override { rows.push_back(row); }
    int RowCount() const override { return static_cast<int>(rows.size()); }
    void SetProgress(int position) override { progress.push_back(position); }
    void SetStatus(const QString& text) override { statuses.push_back(text); }
    void SetStartButton(const QString& text, int icon) override
    {
        startText = text;
        startIcon = icon;
    }

    bool timerRunning = false;
    unsigned timerPeriod = 0;
    std::vector<DiscoveryRow> rows;
    std::vector<int> progress;
    std::vector<QString> statuses;
    QString startText;
    int startIcon = 0;
};

// A language table with the two templates the engine fills in; every other
// key reads as itself.
class TestLanguage
{
public:
    TestLanguage();
    const CLanguage& Table() const { return language; }

private:
    QTemporaryDir folder;
    CLanguage language;
};

// A folder for "COMn" links, named by MBUS_COM_DIR for the test's lifetime.
class ComFolder
{
public:
    ComFolder();
    ~ComFolder();
    std::string Path() const { return folder.path().toStdString(); }

private:
    QTemporaryDir folder;
};

// Calls OnTimer as the dialog's timer would until the scan has completed;
// false when it is still running at the limit.
bool RunUntilComplete(DiscoveryEngine& engine, std::chrono::milliseconds limit);

// Calls OnTimer until the view holds `count` rows; false at the limit.
bool RunUntilRows(DiscoveryEngine& engine, const RecordingView& view, std::size_t count,
                  std::chrono::milliseconds limit);

// True only inside a private network namespace whose only interface is
// loopback: the one place where TCP scans may run.
bool InPrivateNetworkNamespace();

// Short probe time-outs for walks that are not about the defaults.
ProbeTiming QuickTiming(uint32_t probeTimeout);

// A scan of the /24 network of one local address (first octet in the most
// significant byte) and of no serial port, with quick probes.
DiscoverySettings LocalNetworkScan(uint32_t address, uint32_t probeTimeout);

}  // namespace discovery_test

inline bool operator==(const DiscoveryRow& a, const DiscoveryRow& b)
{
    return a.unit == b.unit && a.device == b.device && a.connection == b.connection;
}

inline void PrintTo(const DiscoveryRow& row, std::ostream* out)
{
    *out << "{" << row.unit.toStdString() << ", " << row.device.toStdString() << ", " << row.connection.toStdString()
         << "}";
}
