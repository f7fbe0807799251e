// The traffic monitor window on a link to the device simulator: it listens
// only while shown and not paused, its filter, copy and save work on what it
// shows, and screenshots with real traffic (good frames, checksum errors,
// exceptions and time-outs) in both shipped languages.

#include "tests/link/OnlineLink.h"

#include "RecordingMessages.h"
#include "Screenshots.h"
#include "app/CLanguage.h"
#include "app/WindowPlaces.h"
#include "link/TraceSink.h"
#include "ui/traffic/TrafficMonitor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTemporaryDir>

using namespace linktest;
using namespace std::chrono_literals;

namespace {

// ASSERT_TRUE here leaves only this helper on failure; the calling test goes on with the failure
// recorded. The path is the folder named by CPL_LANG_SOURCE_DIR joined with the file name.
void LoadLanguage(CLanguage& language, const char* file)
{
    ASSERT_TRUE(language.Load(QStringLiteral(CPL_LANG_SOURCE_DIR) + u'/' + QString::fromLatin1(file)));
}

// Runs the event loop for a while, so the monitor's timer drains the trace.
void RunEvents(std::chrono::milliseconds duration)
{
    // The condition is never true, so nothing ends the wait early and the event loop keeps running
    // for the whole duration.
    WaitUntil([] { return false; }, duration);
}

// Starts from default-constructed settings, so each result holds only what change sets; a fault
// set through an earlier Faults call is not in the new settings.
tk3x0sim::FaultSettings Faults(const std::function<void(tk3x0sim::FaultSettings&)>& change)
{
    tk3x0sim::FaultSettings faults;
    change(faults);
    return faults;
}

class TrafficWindow : public testing::Test
{
protected:
    TrafficWindow() : online(Wire::Rtu, tk3x0sim::ConfigTable::kTk310, Fast()) {}

    // Short pauses and time-outs with a single poll attempt, so good polls, errors and time-outs
    // all show up within the few hundred milliseconds each test waits.
    static LinkTiming Fast()
    {
        LinkTiming timing;
        timing.cyclePause = 20ms;
        timing.identifyTimeout = 40;
        timing.pollTimeout = 40;
        timing.pollAttempts = 1;
        return timing;
    }

    // The monitor is built only after Connect succeeds, from the link's trace and the loaded
    // language; showing it is what starts the trace listening, as the first test checks.
    void Open(const char* languageFile)
    {
        LoadLanguage(language, languageFile);
        ASSERT_TRUE(online.Connect()) << online.device.Error();
        monitor = std::make_unique<TrafficMonitor>(online.link.Trace(), language, messages, nullptr);
        monitor->show();
    }

    // Some of everything the monitor colours: good polls, replies with a
    // broken checksum, a silent stretch and exception replies.
    void MakeTraffic()
    {
        // A good stretch first, so the screenshot test finds good rows above the first fault.
        RunEvents(300ms);
        online.device.Device().SetFaults(Faults([](auto& f) { f.brokenChecksum = true; }));
        RunEvents(30ms);
        online.device.Device().SetFaults(Faults([](auto& f) { f.silent = true; }));
        RunEvents(100ms);
        online.device.Device().SetFaults(Faults([](auto& f) { f.exceptions[16] = 2; }));
        RunEvents(300ms);
        // Empty settings clear every fault, so the log ends with good traffic again.
        online.device.Device().SetFaults({});
        RunEvents(200ms);
        // Pulls what still waits in the trace into the model, so callers read every row without
        // waiting for the timer.
        monitor->Drain();
    }

    OnlineLink online;
    CLanguage language;
    RecordingMessages messages;
    // Declared last, so it is destroyed first, while the trace, language and messages it was given
    // still exist.
    std::unique_ptr<TrafficMonitor> monitor;
};

TEST_F(TrafficWindow, ListensOnlyWhileShownAndNotPaused)
{
    Open("english.lng");
    TraceSink& sink = online.link.Trace();
    EXPECT_TRUE(sink.Listening());
    monitor->SetPaused(true);
    EXPECT_FALSE(sink.Listening());
    // Taken right after pausing, so any later growth could only come from rows arriving while
    // paused.
    const size_t frozen = monitor->Model().Log().Size();
    RunEvents(300ms);
    EXPECT_EQ(monitor->Model().Log().Size(), frozen) << "rows came in while paused";
    EXPECT_TRUE(monitor->StatusText().endsWith(QStringLiteral("paused")));
    monitor->SetPaused(false);
    EXPECT_TRUE(sink.Listening());
    RunEvents(300ms);
    EXPECT_GT(monitor->Model().Log().Size(), frozen);
    // Hiding stops the listening just as pausing does.
    monitor->hide();
    EXPECT_FALSE(sink.Listening());
}

TEST_F(TrafficWindow, AMinimisedMonitorTakesRowsOnlyWhenItIsBack)
{
    Open("english.lng");
    RunEvents(300ms);
    // Minimised, the monitor takes no rows, yet the trace keeps listening so frames gather there.
    monitor->setWindowState(Qt::WindowMinimized);
    const int rows = monitor->Model().rowCount();
    RunEvents(600ms);
    EXPECT_EQ(monitor->Model().rowCount(), rows) << "rows came in while minimised";
    EXPECT_TRUE(online.link.Trace().Listening()) << "what happens meanwhile is lost";
    monitor->setWindowState(Qt::WindowNoState);
    // Coming back takes what gathered in one go: more than four rows over the count from before
    // minimising.
    EXPECT_GT(monitor->Model().rowCount(), rows + 4) << "what gathered meanwhile did not come in";
}

TEST_F(TrafficWindow, FilterCopyAndSaveWorkOnTheShownRows)
{
    Open("english.lng");
    MakeTraffic();
    TrafficTableModel& model = monitor->Model();
    const int all = model.rowCount();
    ASSERT_GT(all, 10);

    // The monitor's first check box filters down to rows that are neither a request nor a reply,
    // as the loop below checks.
    monitor->findChild<QCheckBox*>()->setChecked(true);
    const int errors = model.rowCount();
    EXPECT_GT(errors, 0);
    EXPECT_LT(errors, all);
    for (int row = 0; row < errors; ++row) {
        const TrafficKind kind = model.RowAt(row).Kind();
        EXPECT_TRUE(kind != TrafficKind::Request && kind != TrafficKind::Reply) << "row " << row;
    }

    QTableView& table = monitor->Table();
    // Rows 0 and errors - 1 are positions in the filtered model, so the copy takes the first and
    // last shown error rows.
    table.selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table.selectionModel()->select(model.index(errors - 1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    monitor->CopySelection();
    const QStringList copied = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 2);
    // Each copied line holds every column, tab-separated; the second line belongs to the last
    // selected row.
    EXPECT_EQ(copied[0].split(u'\t').size(), kTrafficColumns);
    EXPECT_EQ(copied[1].split(u'\t')[kBytesColumn],
              model.data(model.index(errors - 1, kBytesColumn), Qt::DisplayRole).toString());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString csv = dir.filePath(QStringLiteral("errors.csv"));
    // Saves the filtered rows: one header line plus one line per shown row.
    ASSERT_TRUE(monitor->SaveTo(csv, true));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count('\n'), errors + 1) << "header and the shown rows";

    // Saving into a folder that does not exist fails and reports exactly one message naming the
    // path.
    EXPECT_FALSE(monitor->SaveTo(dir.filePath(QStringLiteral("missing/folder.txt")), false));
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_TRUE(messages.Entries()[0].text.contains(QStringLiteral("missing/folder.txt")));
}

TEST_F(TrafficWindow, ComesBackWhereItWasClosed)
{
    LoadLanguage(language, "english.lng");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QRect place(40, 30, 1000, 420);
    {
        // The inner scope destroys the first monitor and its places before the second WindowPlaces
        // reads the same folder, so the geometry at closing must have reached that folder.
        WindowPlaces places(QString(), folder.path());
        TrafficMonitor first(online.link.Trace(), language, messages, &places);
        first.show();
        first.setGeometry(place);
        first.close();
    }
    WindowPlaces places(QString(), folder.path());
    places.Load();
    TrafficMonitor second(online.link.Trace(), language, messages, &places);
    // The second monitor is never shown, so the saved geometry must be applied when it is built.
    EXPECT_EQ(second.geometry(), place);
}

class TrafficScreenshots : public TrafficWindow, public testing::WithParamInterface<const char*>
{};

TEST_P(TrafficScreenshots, WithRealTraffic)
{
    Open(GetParam());
    monitor->resize(1100, 640);
    MakeTraffic();
    TrafficTableModel& model = monitor->Model();
    EXPECT_GT(model.rowCount(), 10);
    // The faults in view, a few good rows above them.
    int firstFault = 0;
    // With no Error row, firstFault ends at rowCount.
    while (firstFault < model.rowCount() && model.RowAt(firstFault).Kind() != TrafficKind::Error)
        ++firstFault;
    // Four rows above the first fault, clamped at 0: a first fault at row 2 scrolls to row 0.
    monitor->Table().scrollTo(model.index(std::max(0, firstFault - 4), 0), QAbstractItemView::PositionAtTop);
    // english.lng gives english, so the screenshot is named monitor-english.
    const QString name = QString::fromLatin1(GetParam()).section(u'.', 0, 0);
    EXPECT_FALSE(SaveScreenshot(*monitor, QStringLiteral("traffic"), QStringLiteral("monitor-") + name).isEmpty());
}

// The same section gives the test names english and russian.
INSTANTIATE_TEST_SUITE_P(Languages, TrafficScreenshots, testing::Values("english.lng", "russian.lng"),
                         [](const auto& param) {
                             return QString::fromLatin1(param.param).section(u'.', 0, 0).toStdString();
                         });

}  // namespace
