#pragma once

#include "ui/traffic/TrafficLog.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class CLanguage;

// Wall-clock time of the trace's monotonic time stamps, from one moment at
// which both clocks were read.
struct TraceClock
{
    qint64 wallMs = 0;
    uint64_t monotonicUs = 0;

    static TraceClock Now();
    // Milliseconds since the epoch.
    qint64 MsAt(uint64_t timeUs) const;
    QDateTime At(uint64_t timeUs) const;
};

// The monitor's columns, left to right.
enum TrafficColumn {
    kTimeColumn,
    kDirectionColumn,
    kUnitColumn,
    kFunctionColumn,
    kRegistersColumn,
    kValuesColumn,
    kChecksumColumn,
    kRoundTripColumn,
    kBytesColumn,
    kTrafficColumns
};

// The texts of the monitor's table and of its copies and files, in the
// user's language. Time is shown to the millisecond in the table and as ISO
// 8601 in files.
class TrafficTexts
{
public:
    TrafficTexts(const CLanguage& language, TraceClock clock);

    QString Header(int column) const;
    QString Cell(const TrafficRow& row, int column) const;

    // Rows for the clipboard: one line each, cells separated by tabs.
    QString TabSeparated(const std::vector<const TrafficRow*>& rows) const;
    // A text file: a header line, then the rows in aligned columns.
    QString AlignedText(const std::vector<const TrafficRow*>& rows) const;
    // A CSV file: a header line, then one line per row.
    QString Csv(const std::vector<const TrafficRow*>& rows) const;

    // Function names for the filter, "03 Read registers" style.
    QString FunctionName(int function) const;

private:
    QString Text(const char* key) const;
    QString TimeOfDay(uint64_t timeUs) const;
    QString ValuesText(const TrafficRow& row) const;
    QString FrameSummary(const DecodedFrame& frame) const;
    QString ErrorText(int32_t result) const;
    QString ExceptionText(int code) const;
    QStringList Fields(const TrafficRow& row, bool isoTime) const;

    const CLanguage& language_;
    TraceClock clock_;
    mutable QHash<const char*, QString> texts_;
    mutable qint64 cachedSecond_ = -1;
    mutable QString cachedSecondText_;
};
