// The monitor paints only what a batch of rows changed: rows already on
// screen are moved by copying their pixels, and scroll bars whose handle did
// not move are not drawn again. What the window shows must still be exactly
// what a full repaint gives, whatever the batch did to the table.

#include "TrafficFrames.h"

#include "RecordingMessages.h"
#include "app/CLanguage.h"
#include "link/TraceSink.h"
#include "ui/traffic/TrafficMonitor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <cctype>

using namespace traffictest;

namespace {

constexpr size_t kCapacity = 90;

// A read and its reply, `pairs` times, numbered on from `first`.
std::deque<TraceSink::Frame> Polls(int first, int pairs)
{
    std::deque<TraceSink::Frame> frames;
    for (int i = first; i < first + pairs; ++i) {
        const uint64_t at = 1000000u + uint64_t(i) * 100000u;
        frames.push_back(Event(MBUS_TRACE_REQUEST, 0, at, Rtu({1, 3, 0, i & 0xFF, 0, 1})));
        frames.push_back(Event(MBUS_TRACE_REPLY, 1, at + 4000, Rtu({1, 3, 2, i >> 8, i & 0xFF})));
    }
    return frames;
}

struct Case
{
    const char* name;
    int before;        // request and reply pairs in the table already
    int scrollUpRows;  // how far the user has scrolled up; 0: at the bottom
    int pairs;         // in the batch
};

const Case kCases[] = {
    {"first rows into an empty table", 0, 0, 3},        {"a page fills up", 8, 0, 6},
    {"rows come in at the bottom", 20, 0, 4},           {"more rows than a page", 20, 0, 25},
    {"the log is full: rows leave the top", 44, 0, 5},  {"scrolled up: the view stays put", 30, 6, 4},
    {"scrolled up while rows leave the top", 44, 6, 5},
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class TrafficTablePainting : public testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        monitor =
            std::make_unique<TrafficMonitor>(sink, language, messages, nullptr, nullptr, TraceClock{0, 0}, kCapacity);
        monitor->resize(900, 360);
        monitor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(monitor.get()));
    }

    // The viewport and the scroll bars as the window shows them once the
    // event loop has done what was asked of it, and as a full repaint draws
    // them.
    void ExpectScreenMatchesRepaint(const char* when)
    {
        QTest::qWait(50);
        QWidget* viewport = monitor->Table().viewport();
        const QPoint at = viewport->mapTo(monitor.get(), QPoint(0, 0));
        const QImage shown = monitor->screen()
                                 ->grabWindow(monitor->winId(), at.x(), at.y(), viewport->width(), viewport->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage repainted = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), repainted.size()) << when;
        EXPECT_TRUE(shown == repainted) << when << ": the window shows stale pixels";

        for (QScrollBar* bar : {monitor->Table().verticalScrollBar(), monitor->Table().horizontalScrollBar()}) {
            if (!bar->isVisible())
                continue;
            const QPoint barAt = bar->mapTo(monitor.get(), QPoint(0, 0));
            const QImage barShown =
                monitor->screen()
                    ->grabWindow(monitor->winId(), barAt.x(), barAt.y(), bar->width(), bar->height())
                    .toImage()
                    .convertToFormat(QImage::Format_RGB32);
            EXPECT_TRUE(barShown == Reference(*bar)) << when << ": a scroll bar shows a stale handle";
        }
    }

    // A plain scroll bar in the same state, drawn afresh in the same window.
    QImage Reference(const QScrollBar& bar) const
    {
        QScrollBar plain(bar.orientation(), monitor.get());
        plain.setRange(bar.minimum(), bar.maximum());
        plain.setPageStep(bar.pageStep());
        plain.setValue(bar.value());
        plain.resize(bar.size());
        return plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    TraceSink sink;
    CLanguage language;
    RecordingMessages messages;
    std::unique_ptr<TrafficMonitor> monitor;
};

TEST_P(TrafficTablePainting, ShowsWhatAFullRepaintShows)
{
    const Case& c = GetParam();
    int next = 0;
    // In steps, as the drain timer brings them.
    for (int added = 0; added < c.before; added += 4) {
        monitor->AddFrames(Polls(next, std::min(4, c.before - added)));
        next += std::min(4, c.before - added);
        QApplication::processEvents();
    }
    ExpectScreenMatchesRepaint("before the batch");

    QScrollBar* bar = monitor->Table().verticalScrollBar();
    bar->setValue(bar->maximum() - c.scrollUpRows);
    ExpectScreenMatchesRepaint("scrolled");
    const QString topBefore = monitor->Model()
                                  .data(monitor->Model().index(monitor->Table().rowAt(0), kTimeColumn), Qt::DisplayRole)
                                  .toString();

    monitor->AddFrames(Polls(next, c.pairs));
    ExpectScreenMatchesRepaint("after the batch");

    const QString topAfter = monitor->Model()
                                 .data(monitor->Model().index(monitor->Table().rowAt(0), kTimeColumn), Qt::DisplayRole)
                                 .toString();
    if (c.scrollUpRows > 0)
        EXPECT_EQ(topAfter, topBefore) << "the rows the user reads moved";
    else
        EXPECT_EQ(bar->value(), bar->maximum()) << "the newest rows are out of view";
}

INSTANTIATE_TEST_SUITE_P(Batches, TrafficTablePainting, testing::ValuesIn(kCases), [](const auto& param) {
    std::string name;
    for (const char* c = param.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

}  // namespace
