// The traffic monitor without its window: the bounded log (oldest rows drop
// and are counted), the pairing of an attempt's end with its request, the
// filter, the table model's view of a log that drops rows, and the texts of
// copies and files.

#include "TrafficFrames.h"

#include "app/CLanguage.h"
#include "ui/traffic/TrafficTableModel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>

using namespace traffictest;

namespace {

// File times are local; the expected texts are written for UTC.
const bool utc = [] {
    // Runs during static initialization, before any test, so every local time the exports format
    // is UTC.
    setenv("TZ", "UTC", 1);
    tzset();
    return true;
}();

// Trace times are in microseconds. kClock ties kStartUs to a wall time in milliseconds, so
// kStartUs + 12500 prints as 10:00:00.012 in the CSV test.
constexpr uint64_t kStartUs = 5000000;
// 2024-03-01T10:00:00Z
const TraceClock kClock{1709287200000, kStartUs};

// The request carries its checksum bytes literally; the reply gets its CRC from Rtu.
const QByteArray kReadRequest = Bytes({1, 3, 0, 0, 0, 2, 0xC4, 0x0B});
const QByteArray kReadReply = Rtu({1, 3, 4, 0, 27, 0, 20});

TEST(TrafficLogRing, DropsTheOldestRowsAndCountsThem)
{
    // With capacity 3, five appends get sequences 0 to 4 and the two oldest drop. At counts from
    // the oldest kept row and BySequence goes by sequence number.
    TrafficLog log(3);
    for (uint64_t i = 0; i < 5; ++i)
        log.Append(Event(MBUS_TRACE_DISCARDED, 0, kStartUs + i, Bytes({int(i)})));
    ASSERT_EQ(log.Size(), 3u);
    EXPECT_EQ(log.Dropped(), 2u);
    EXPECT_EQ(log.FirstSequence(), 2u);
    EXPECT_EQ(log.At(0).bytes, Bytes({2}));
    EXPECT_EQ(log.BySequence(4).bytes, Bytes({4}));

    // Clear empties the log and resets the dropped count but not the sequence counter, so the next
    // row gets 5.
    log.Clear();
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_EQ(log.Dropped(), 0u);
    log.Append(Event(MBUS_TRACE_DISCARDED, 0, kStartUs, Bytes({9})));
    EXPECT_EQ(log.FirstSequence(), 5u) << "sequences go on after a clear";
}

TEST(TrafficLogPairing, AnAttemptsEndTakesItsRequestsTimeAndWhatItDoesNotSay)
{
    TrafficLog log;
    // The time-out at +250000 µs pairs with this write request across the discarded bytes between
    // them.
    log.Append(Event(MBUS_TRACE_REQUEST, 0, kStartUs, Rtu({1, 6, 0, 50, 0, 9})));
    log.Append(Event(MBUS_TRACE_DISCARDED, 0, kStartUs + 100, Bytes({0xFF})));
    log.Append(Event(MBUS_TRACE_TIMEOUT, MBUS_E_TIMEOUT, kStartUs + 250000, QByteArray()));
    // An end without a request before it (the request was not sent).
    log.Append(Event(MBUS_TRACE_REQUEST, MBUS_E_NOT_OPEN, kStartUs + 300000, kReadRequest));
    log.Append(Event(MBUS_TRACE_ERROR, MBUS_E_FAILED, kStartUs + 300100, QByteArray()));

    ASSERT_EQ(log.Size(), 5u);
    EXPECT_EQ(log.At(1).roundTripUs, -1) << "discarded bytes are no answer";
    const TrafficRow& timeout = log.At(2);
    EXPECT_EQ(timeout.roundTripUs, 250000);
    EXPECT_EQ(timeout.frame.unit, 1);
    EXPECT_EQ(timeout.frame.function, 6);
    EXPECT_EQ(timeout.frame.firstRegister, 50);
    EXPECT_TRUE(timeout.frame.values.empty()) << "a time-out carries no value";
    EXPECT_EQ(log.At(4).roundTripUs, -1);
}

// One event and the kind of row it should make.
struct KindCase
{
    const char* name;
    MBUS_TRACE_KIND event;
    int32_t result;
    QByteArray bytes;
    TrafficKind kind;
};

void PrintTo(const KindCase& c, std::ostream* out)
{
    *out << c.name;
}

// A request with an error result, a reply cut to six bytes, bytes with a broken checksum and
// discarded bytes all become Error.
const KindCase kKinds[] = {
    {"Request", MBUS_TRACE_REQUEST, 0, kReadRequest, TrafficKind::Request},
    {"RequestNotSent", MBUS_TRACE_REQUEST, MBUS_E_NOT_OPEN, kReadRequest, TrafficKind::Error},
    {"Reply", MBUS_TRACE_REPLY, 2, kReadReply, TrafficKind::Reply},
    {"ReplyThatDoesNotDecode", MBUS_TRACE_REPLY, 2, kReadReply.left(6), TrafficKind::Error},
    {"Exception", MBUS_TRACE_EXCEPTION, MBUS_E_EXCEPTION, Rtu({1, 0x83, 2}), TrafficKind::Exception},
    {"Timeout", MBUS_TRACE_TIMEOUT, MBUS_E_TIMEOUT, QByteArray(), TrafficKind::Timeout},
    {"Checksum", MBUS_TRACE_CHECKSUM, MBUS_E_CHECKSUM, kReadReply.chopped(1) + 'x', TrafficKind::Error},
    {"Error", MBUS_TRACE_ERROR, MBUS_E_BAD_REPLY, Rtu({2, 3, 0}), TrafficKind::Error},
    {"Discarded", MBUS_TRACE_DISCARDED, 0, Bytes({0}), TrafficKind::Error},
};

class TrafficKinds : public testing::TestWithParam<KindCase>
{};

TEST_P(TrafficKinds, FollowTheEventAndTheFrame)
{
    const KindCase& c = GetParam();
    TrafficLog log;
    log.Append(Event(c.event, c.result, kStartUs, c.bytes));
    EXPECT_EQ(log.At(0).Kind(), c.kind);
}

INSTANTIATE_TEST_SUITE_P(Events, TrafficKinds, testing::ValuesIn(kKinds),
                         [](const auto& param) { return std::string(param.param.name); });

// One attempt of each outcome, for the filters and the model.
TrafficLog MixedLog()
{
    // Rows 0 and 1 are a read answered after 12.5 ms. Rows 2 and 3 are a write to unit 7 answered
    // by an exception after 10 ms. Rows 4 and 5 are a read that timed out after 250 ms.
    TrafficLog log;
    log.Append(Event(MBUS_TRACE_REQUEST, 0, kStartUs, kReadRequest));
    log.Append(Event(MBUS_TRACE_REPLY, 2, kStartUs + 12500, kReadReply));
    log.Append(Event(MBUS_TRACE_REQUEST, 0, kStartUs + 20000, Rtu({7, 6, 0, 50, 0, 1})));
    log.Append(Event(MBUS_TRACE_EXCEPTION, MBUS_E_EXCEPTION, kStartUs + 30000, Rtu({7, 0x86, 2})));
    log.Append(Event(MBUS_TRACE_REQUEST, 0, kStartUs + 40000, kReadRequest));
    log.Append(Event(MBUS_TRACE_TIMEOUT, MBUS_E_TIMEOUT, kStartUs + 290000, QByteArray()));
    return log;
}

struct FilterCase
{
    const char* name;
    // The fields are errors only, unit and function, with -1 meaning any. The time-out row counts
    // as function 3 because it takes its request's function.
    TrafficFilter filter;
    std::vector<size_t> shown;  // rows of MixedLog
};

void PrintTo(const FilterCase& c, std::ostream* out)
{
    *out << c.name;
}

// Rows 3 and 5, the exception and the time-out, are the errors; unit 9 appears nowhere, so its
// filter keeps no rows.
const FilterCase kFilters[] = {
    {"Everything", {}, {0, 1, 2, 3, 4, 5}},
    {"ErrorsOnly", {true, -1, -1}, {3, 5}},
    {"OneUnit", {false, 7, -1}, {2, 3}},
    {"OneFunction", {false, -1, 3}, {0, 1, 4, 5}},
    {"ErrorsOfOneUnitAndFunction", {true, 1, 3}, {5}},
    {"AUnitNobodyUsed", {false, 9, -1}, {}},
};

class TrafficFilters : public testing::TestWithParam<FilterCase>
{};

TEST_P(TrafficFilters, ShowTheMatchingRows)
{
    const FilterCase& c = GetParam();
    const TrafficLog log = MixedLog();
    std::vector<size_t> shown;
    for (size_t i = 0; i < log.Size(); ++i)
        if (c.filter.Matches(log.At(i)))
            shown.push_back(i);
    EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Filters, TrafficFilters, testing::ValuesIn(kFilters),
                         [](const auto& param) { return std::string(param.param.name); });

// Write replies of a unit to registers 0, 1, ...
std::deque<TraceSink::Frame> Writes(uint64_t from, uint64_t count, int unit)
{
    std::deque<TraceSink::Frame> frames;
    for (uint64_t i = 0; i < count; ++i)
        frames.push_back(Event(MBUS_TRACE_REPLY, 1, kStartUs + from + i, Rtu({unit, 6, 0, int(i), 0, 0})));
    return frames;
}

// The view keeps up with a log that makes room: dropped rows leave the top,
// new rows come in at the bottom, and filtered-out rows never show.
TEST(TrafficModel, FollowsTheLogAsItDropsRows)
{
    CLanguage english;
    TrafficTableModel model(english, kClock, 4);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.SetFilter({false, 1, -1});

    // Append returns how many rows the log dropped for this batch: 3 rows fit, then 2 more make 5
    // in a log of 4 and drop 1.
    EXPECT_EQ(model.Append(Writes(0, 3, 1)), 0);
    EXPECT_EQ(model.rowCount(), 3);
    // Two of unit 2 push the oldest of unit 1 out of the log.
    EXPECT_EQ(model.Append(Writes(10, 2, 2)), 1);
    // The unit 2 rows are hidden and unit 1 loses register 0, leaving registers 1 and 2.
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.RowAt(0).frame.firstRegister, 1);
    EXPECT_EQ(model.Log().Dropped(), 1u);
    ASSERT_EQ(removed.size(), 1);
    // Arguments 1 and 2 of rowsRemoved are the first and last row, so only view row 0 went away.
    EXPECT_EQ(removed[0][1].toInt(), 0);
    EXPECT_EQ(removed[0][2].toInt(), 0);
    EXPECT_EQ(inserted.size(), 1) << "rows of another unit were inserted";

    // A batch larger than the log keeps only the newest.
    model.SetFilter({});
    // Six rows into a full log of 4 drop all 4 old rows and the first 2 new ones. Registers 2 to 5
    // stay, and the dropped total becomes 1 + 6 = 7.
    model.Append(Writes(20, 6, 1));
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.RowAt(0).frame.firstRegister, 2);
    EXPECT_EQ(model.RowAt(3).frame.firstRegister, 5);
    EXPECT_EQ(model.Log().Dropped(), 7u);
    // Units seen include unit 2, although the filter hid it and the log no longer holds it.
    EXPECT_EQ(model.UnitsSeen(), (std::set<int>{1, 2}));
}

// Returns pointers into the log, so the log must outlive them.
std::vector<const TrafficRow*> RowsOf(const TrafficLog& log, std::initializer_list<size_t> indexes)
{
    std::vector<const TrafficRow*> rows;
    for (size_t i : indexes)
        rows.push_back(&log.At(i));
    return rows;
}

TEST(TrafficTextsExport, CsvOfThreeRows)
{
    CLanguage english;
    const TrafficTexts texts(english, kClock);
    const TrafficLog log = MixedLog();
    // Rows come out in the order given, so the time-out precedes the exception. The text ends in a
    // newline, which leaves an empty last piece. Fields holding a comma are quoted, and a 12500 µs
    // round trip prints as 12.5.
    const QStringList lines = texts.Csv(RowsOf(log, {0, 1, 5, 3})).split(u'\n');
    const QStringList expected = {
        "Time,Direction,UID,Function,Registers,Values,Checksum,\"Round trip, ms\",Bytes",
        "2024-03-01T10:00:00.000+00:00,Sent,1,03 Read registers,0-1,,OK,,01 03 00 00 00 02 C4 0B",
        "2024-03-01T10:00:00.012+00:00,Received,1,03 Read registers,0-1,\"27, 20\",OK,12.5,01 03 04 00 1B 00 14 " +
            QString::fromLatin1(kReadReply.right(2).toHex(' ').toUpper()),
        "2024-03-01T10:00:00.290+00:00,,1,03 Read registers,0-1,No reply,,250.0,",
        "2024-03-01T10:00:00.030+00:00,Received,7,06 Write register,50,Exception 2: illegal data address,OK,10.0," +
            QString::fromLatin1(Rtu({7, 0x86, 2}).toHex(' ').toUpper()),
        "",
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].toStdString(), expected[i].toStdString()) << "line " << i;
}

TEST(TrafficTextsExport, AlignedTextAndClipboardLines)
{
    CLanguage english;
    const TrafficTexts texts(english, kClock);
    const TrafficLog log = MixedLog();
    const QStringList text = texts.AlignedText(RowsOf(log, {0, 1})).split(u'\n');
    // A header, two rows, and the empty piece after the final newline.
    ASSERT_EQ(text.size(), 4);
    // Every column starts at the same place on every line.
    const qsizetype valuesAt = text[0].indexOf(QStringLiteral("Values"));
    EXPECT_GT(valuesAt, 0);
    // The values column of the reply row starts where its header does.
    EXPECT_EQ(text[2].indexOf(QStringLiteral("27, 20")), valuesAt);
    EXPECT_TRUE(text[1].startsWith(QStringLiteral("2024-03-01T10:00:00.000+00:00  Sent")));

    // The clipboard line uses the short time and ends its last field with the line break; with no
    // bytes, that field is only the break.
    const QStringList copied = texts.TabSeparated(RowsOf(log, {5})).split(u'\t');
    ASSERT_EQ(copied.size(), kTrafficColumns);
    EXPECT_EQ(copied[kTimeColumn], QStringLiteral("10:00:00.290"));
    EXPECT_EQ(copied[kValuesColumn], QStringLiteral("No reply"));
    EXPECT_EQ(copied[kBytesColumn], QStringLiteral("\n"));
}

TEST(TrafficTextsExport, FieldsWithQuotesAndLineBreaksStayOneField)
{
    // A language file may put anything into a text; CSV readers must still
    // find nine fields a line.
    CLanguage language;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("tricky.lng")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // In the file, a backslash and n stand for a line break. A field holding quotes, a comma or a
    // line break is wrapped in quotes with each quote doubled.
    file.write("TRAFFIC_NO_REPLY=No \"reply\",\\nat all\nTRAFFIC_COL_VALUES=Va\"lues\n");
    file.close();
    ASSERT_TRUE(language.Load(file.fileName()));
    const TrafficTexts texts(language, kClock);
    const TrafficLog log = MixedLog();
    const QString csv = texts.Csv(RowsOf(log, {5}));
    EXPECT_TRUE(csv.contains(QStringLiteral(",\"Va\"\"lues\",")));
    EXPECT_TRUE(csv.contains(QStringLiteral(",\"No \"\"reply\"\",\nat all\",")));
}

}  // namespace
