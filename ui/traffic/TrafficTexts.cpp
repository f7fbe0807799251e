/*
 * Turns trace rows into the monitor's texts. Cell gives one column of one row, choosing by column
 * and, for the values column, by the row's trace event. Fields, TabSeparated, AlignedText and Csv
 * build every column of each row from Cell, and the two file formats swap the time for ISO 8601.
 * Localised strings come through Text, which caches each looked-up key, and TimeOfDay caches the
 * formatted second, so const calls still write to the instance. Times become wall-clock time
 * through the TraceClock given at construction.
 */
#include "ui/traffic/TrafficTexts.h"

#include "app/CLanguage.h"
#include "app/CsvField.h"
#include "app/IsoTime.h"
#include "app/TextFormat.h"
#include "ui/traffic/ModbusWire.h"

#include <time.h>

#include <algorithm>

namespace {

// Indexed by TrafficColumn, so its order must match the enum's.
constexpr const char* kHeaderKeys[kTrafficColumns] = {
    "TRAFFIC_COL_TIME",     "TRAFFIC_COL_DIRECTION",  "TRAFFIC_COL_UNIT",
    "TRAFFIC_COL_FUNCTION", "TRAFFIC_COL_REGISTERS",  "TRAFFIC_COL_VALUES",
    "TRAFFIC_COL_CHECKSUM", "TRAFFIC_COL_ROUND_TRIP", "TRAFFIC_COL_BYTES"};

struct NamedCode
{
    int code;
    const char* key;
};

// The exception codes of the Modbus standard that have a name.
constexpr NamedCode kExceptionNames[] = {
    {1, "TRAFFIC_EXC_1"}, {2, "TRAFFIC_EXC_2"}, {3, "TRAFFIC_EXC_3"},   {4, "TRAFFIC_EXC_4"},   {5, "TRAFFIC_EXC_5"},
    {6, "TRAFFIC_EXC_6"}, {8, "TRAFFIC_EXC_8"}, {10, "TRAFFIC_EXC_10"}, {11, "TRAFFIC_EXC_11"},
};

constexpr NamedCode kErrorNames[] = {
    {MBUS_E_BAD_REPLY, "TRAFFIC_ERR_BAD_REPLY"}, {MBUS_E_ECHO, "TRAFFIC_ERR_ECHO"},
    {MBUS_E_CAPACITY, "TRAFFIC_ERR_CAPACITY"},   {MBUS_E_OVERFLOW, "TRAFFIC_ERR_OVERFLOW"},
    {MBUS_E_FAILED, "TRAFFIC_ERR_LINE"},         {MBUS_E_NOT_OPEN, "TRAFFIC_ERR_NOT_SENT"},
    {MBUS_E_CHECKSUM, "TRAFFIC_CHECK_BAD"},      {MBUS_E_TIMEOUT, "TRAFFIC_NO_REPLY"},
};

// Linear search that returns the key of the first entry with the code, or nullptr when the table
// has none; callers then fall back to a numbered text.
template <size_t N>
const char* KeyOf(const NamedCode (&table)[N], int code)
{
    const auto found =
        std::find_if(std::begin(table), std::end(table), [code](const auto& e) { return e.code == code; });
    return found == std::end(table) ? nullptr : found->key;
}

// Upper-case hex with a space between bytes, e.g. bytes 0x01 0xab give "01 AB"; empty input gives
// an empty string.
QString Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

}  // namespace

// Reads the wall clock and the monotonic clock back to back and scales the monotonic reading to
// microseconds, e.g. 5 s and 250000 ns become 5000250.
TraceClock TraceClock::Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return {QDateTime::currentMSecsSinceEpoch(), uint64_t(now.tv_sec) * 1000000u + uint64_t(now.tv_nsec) / 1000u};
}

qint64 TraceClock::MsAt(uint64_t timeUs) const
{
    // The unsigned difference is cast to signed, so a stamp earlier than the capture gives a
    // negative offset rather than a huge one; e.g. a stamp 1500 µs before it gives wallMs - 1.
    return wallMs + static_cast<int64_t>(timeUs - monotonicUs) / 1000;
}

QDateTime TraceClock::At(uint64_t timeUs) const
{
    return QDateTime::fromMSecsSinceEpoch(MsAt(timeUs));
}

TrafficTexts::TrafficTexts(const CLanguage& language, TraceClock clock) : language_(language), clock_(clock) {}

QString TrafficTexts::Text(const char* key) const
{
    // The table asks for the same few texts for every cell it paints; the
    // language's lookup goes through all its keys each time.
    auto found = texts_.constFind(key);
    // On a miss the text is fetched once and inserted, and insert's iterator is returned below.
    if (found == texts_.constEnd())
        found = texts_.insert(key, language_.GetText(QString::fromLatin1(key)));
    return *found;
}

QString TrafficTexts::TimeOfDay(uint64_t timeUs) const
{
    const qint64 ms = clock_.MsAt(timeUs);
    // Floors toward minus infinity so the millisecond part stays 0 to 999 before the epoch: ms -1
    // gives second -1 and 999 ms.
    const qint64 second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    // Rows on screen mostly share their second; the local time of one is
    // what costs.
    if (second != cachedSecond_) {
        cachedSecond_ = second;
        cachedSecondText_ = QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss."));
    }
    // Appends the milliseconds padded to three digits, e.g. 7 ms after "12:00:05." gives
    // "12:00:05.007".
    return cachedSecondText_ + QStringLiteral("%1").arg(ms - second * 1000, 3, 10, QLatin1Char('0'));
}

QString TrafficTexts::Header(int column) const
{
    // Columns out of range give an empty header instead of reading past kHeaderKeys.
    return column >= 0 && column < kTrafficColumns ? Text(kHeaderKeys[column]) : QString();
}

QString TrafficTexts::FunctionName(int function) const
{
    // The code is padded to two digits, e.g. 3 gives "03"; only the read and write functions get a
    // name after it.
    const QString code = QStringLiteral("%1").arg(function, 2, 10, QLatin1Char('0'));
    if (function == ModbusWire::kReadHolding)
        return code + u' ' + Text("TRAFFIC_FUNCTION_READ");
    if (function == ModbusWire::kWriteSingle)
        return code + u' ' + Text("TRAFFIC_FUNCTION_WRITE");
    return code;
}

QString TrafficTexts::ExceptionText(int code) const
{
    // A named exception's format gets both the number and the name; unknown codes get only the
    // number.
    if (const char* key = KeyOf(kExceptionNames, code))
        return FormatText(Text("TRAFFIC_EXCEPTION_NAMED"), unsigned(code), Text(key));
    return FormatText(Text("TRAFFIC_EXCEPTION"), unsigned(code));
}

QString TrafficTexts::ErrorText(int32_t result) const
{
    if (const char* key = KeyOf(kErrorNames, result))
        return Text(key);
    // Results without a table entry show their number in a generic text.
    return FormatText(Text("TRAFFIC_ERR_OTHER"), int(result));
}

QString TrafficTexts::FrameSummary(const DecodedFrame& frame) const
{
    // A malformed frame wins over an exception, and only a well-formed normal frame lists its
    // values; an empty value list gives an empty string.
    if (frame.malformed)
        return Text("TRAFFIC_MALFORMED");
    if (frame.exception)
        return ExceptionText(frame.exceptionCode);
    QStringList values;
    for (uint16_t value : frame.values)
        values << QString::number(value);
    return values.join(QStringLiteral(", "));
}

QString TrafficTexts::ValuesText(const TrafficRow& row) const
{
    switch (row.event) {
    case MBUS_TRACE_REQUEST:
        // A negative result on a request row means sending failed, and the error replaces the
        // frame summary.
        return row.result < 0 ? ErrorText(row.result) : FrameSummary(row.frame);
    case MBUS_TRACE_TIMEOUT:
        return Text("TRAFFIC_NO_REPLY");
    case MBUS_TRACE_ERROR:
        return ErrorText(row.result);
    case MBUS_TRACE_DISCARDED:
        return Text("TRAFFIC_DISCARDED");
    default:
        // Other events show the decoded frame.
        return FrameSummary(row.frame);
    }
}

QString TrafficTexts::Cell(const TrafficRow& row, int column) const
{
    const DecodedFrame& f = row.frame;
    switch (column) {
    case kTimeColumn:
        return TimeOfDay(row.timeUs);
    case kDirectionColumn:
        if (row.Direction() == FrameDirection::Sent)
            return Text("TRAFFIC_SENT");
        // A time-out without a single byte received has no direction.
        return row.bytes.isEmpty() ? QString() : Text("TRAFFIC_RECEIVED");
    case kUnitColumn:
        // A negative unit, function or first register means the frame has no such field, so the
        // cell stays empty.
        return f.unit >= 0 ? QString::number(f.unit) : QString();
    case kFunctionColumn:
        return f.function >= 0 ? FunctionName(f.function) : QString();
    case kRegistersColumn:
        if (f.firstRegister < 0)
            return QString();
        // A count of zero or one shows the single register; otherwise the inclusive range, e.g.
        // first 100 and count 4 give "100-103".
        if (f.registerCount <= 1)
            return QString::number(f.firstRegister);
        return QStringLiteral("%1-%2").arg(f.firstRegister).arg(f.firstRegister + f.registerCount - 1);
    case kValuesColumn:
        return ValuesText(row);
    case kChecksumColumn:
        if (f.check == DecodedFrame::Check::None)
            return QString();
        return Text(f.check == DecodedFrame::Check::Good ? "TRAFFIC_CHECK_GOOD" : "TRAFFIC_CHECK_BAD");
    case kRoundTripColumn:
        // Kept in microseconds and shown in milliseconds with one decimal, e.g. 12340 gives
        // "12.3"; a negative value means none.
        return row.roundTripUs >= 0 ? QString::number(double(row.roundTripUs) / 1000.0, 'f', 1) : QString();
    case kBytesColumn:
        return Hex(row.bytes);
    default:
        return QString();
    }
}

QStringList TrafficTexts::Fields(const TrafficRow& row, bool isoTime) const
{
    QStringList fields;
    for (int column = 0; column < kTrafficColumns; ++column)
        fields << (column == kTimeColumn && isoTime ? IsoTime(clock_.At(row.timeUs)) : Cell(row, column));
    return fields;
}

QString TrafficTexts::TabSeparated(const std::vector<const TrafficRow*>& rows) const
{
    QString out;
    // No header line here; every row ends with a newline, the last one too.
    for (const TrafficRow* row : rows)
        out += Fields(*row, false).join(u'\t') + u'\n';
    return out;
}

QString TrafficTexts::AlignedText(const std::vector<const TrafficRow*>& rows) const
{
    std::vector<QStringList> lines;
    QStringList header;
    for (int column = 0; column < kTrafficColumns; ++column)
        header << Header(column);
    lines.push_back(header);
    for (const TrafficRow* row : rows)
        lines.push_back(Fields(*row, true));
    // Each width is the longest text of that column over the header and all rows, counted in
    // UTF-16 units by QString::size.
    std::vector<qsizetype> widths(kTrafficColumns, 0);
    for (const QStringList& line : lines)
        for (int column = 0; column < kTrafficColumns; ++column)
            widths[column] = std::max(widths[column], line[column].size());
    QString out;
    for (const QStringList& line : lines) {
        QString text;
        for (int column = 0; column < kTrafficColumns; ++column) {
            // Every column but the last is padded to its width plus two spaces; the last stays
            // unpadded so lines carry no trailing blanks.
            const bool last = column + 1 == kTrafficColumns;
            text += last ? line[column] : line[column].leftJustified(widths[column]) + QStringLiteral("  ");
        }
        out += text + u'\n';
    }
    return out;
}

QString TrafficTexts::Csv(const std::vector<const TrafficRow*>& rows) const
{
    QStringList header;
    for (int column = 0; column < kTrafficColumns; ++column)
        header << CsvField(Header(column));
    QString out = header.join(u',') + u'\n';
    for (const TrafficRow* row : rows) {
        QStringList fields = Fields(*row, true);
        for (QString& field : fields)
            field = CsvField(field);
        out += fields.join(u',') + u'\n';
    }
    return out;
}
