/*
 * Plots the recorder's samples against time and keeps the plot live. The constructor builds the
 * series check boxes, span choice, pause and save buttons, and a chart with a date-time axis,
 * hidden value axes and a TrendPlotItem. Redraw takes the time window from the clock and the span,
 * has the recorder decimate each checked series, widens each value axis to its series' extremes,
 * and resets the status line. A timer repeats Redraw only while the window is shown and not
 * minimised, and pause makes Redraw do nothing. Hovering shows the nearest sample, and saving goes
 * through a replaceable file chooser.
 */
#include "ui/trend/TrendWindow.h"

#include "app/CLanguage.h"
#include "app/TextFormat.h"
#include "app/UserMessages.h"
#include "ui/controls/ToolWindow.h"
#include "ui/controls/WindowPlacement.h"
#include "ui/trend/TrendChartView.h"
#include "ui/trend/TrendCsv.h"
#include "ui/trend/TrendPlotItem.h"
#include "ui/trend/TrendRecorder.h"

#include <QBuffer>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <limits>

namespace {

constexpr QSize kDefaultSize(900, 560);
// valueAxes_ is indexed by each series' TrendAxis, so this count must exceed every axis value
// SeriesInfo returns.
constexpr int kAxisCount = TrendPlotItem::kAxisCount;
// Series index n lands in row n / 5 and column n % 5, so series 7 sits in row 1, column 2.
constexpr int kCheckBoxColumns = 5;
// With nothing recorded yet, the plot shows this much time up to now.
constexpr qint64 kEmptySpanMs = 60 * 1000;
constexpr qint64 kMsPerMinute = 60 * 1000;

// An empty caption and directory leave both to the dialog; a cancelled dialog returns an empty
// path, which Choose skips.
QString DefaultSaveChooser(QWidget* parent, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, QString(), QString(), filter);
}

// This is the clock used when the constructor gets an empty Clock.
qint64 WallClockNow()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// A 12 by 12 square in the series colour, used as the check box icon.
QPixmap Swatch(const QColor& color)
{
    QPixmap swatch(12, 12);
    swatch.fill(color);
    return swatch;
}

}  // namespace

// Redraw at the end needs chart_, plot_, every shown_ box and span_ in place, so it must stay
// last.
TrendWindow::TrendWindow(const TrendRecorder& recorder, const CLanguage& language, UserMessages& messages,
                         WindowPlaces* places, QWidget* parent, Clock now)
    : QWidget(parent, Qt::Window),
      recorder_(recorder),
      language_(language),
      messages_(messages),
      places_(places),
      now_(now ? std::move(now) : Clock(WallClockNow)),
      chooseSave_(DefaultSaveChooser)
{
    SetUpToolWindow(*this, Text("TREND_TITLE"));

    auto* choice = new QGridLayout;
    for (int series = 0; series < kTrendSeriesCount; ++series) {
        auto* box = new QCheckBox(SeriesTitle(series, language_), this);
        box->setIcon(Swatch(SeriesInfo(series).color));
        box->setChecked(true);
        // A toggle redraws at once instead of waiting for the timer.
        connect(box, &QCheckBox::toggled, this, &TrendWindow::Redraw);
        choice->addWidget(box, series / kCheckBoxColumns, series % kCheckBoxColumns);
        shown_[series] = box;
    }

    auto* spanLabel = new QLabel(Text("TREND_RANGE"), this);
    span_ = new QComboBox(this);
    spanLabel->setBuddy(span_);
    const char* const spanKeys[] = {"TREND_RANGE_1", "TREND_RANGE_5", "TREND_RANGE_15", "TREND_RANGE_60",
                                    "TREND_RANGE_ALL"};
    // spanKeys must list the same spans in the same order as kSpans.
    for (size_t i = 0; i < std::size(kSpans); ++i)
        span_->addItem(Text(spanKeys[i]), kSpans[i]);
    // The default of 5 minutes selects the second entry.
    span_->setCurrentIndex(span_->findData(spanMinutes_));
    pause_ = new QPushButton(Text("TXT_PAUSE"), this);
    auto* saveCsv = new QPushButton(Text("TREND_SAVE_CSV"), this);
    auto* savePicture = new QPushButton(Text("TREND_SAVE_PNG"), this);

    chart_ = new QChart;
    chart_->legend()->hide();
    chart_->setBackgroundBrush(palette().color(QPalette::Window));
    chart_->setMargins(QMargins(4, 4, 4, 4));
    timeAxis_ = new QDateTimeAxis(chart_);
    timeAxis_->setTickCount(7);
    chart_->addAxis(timeAxis_, Qt::AlignBottom);
    // Even axes go on the left and odd ones on the right. Each stays hidden until a redraw finds
    // values for it.
    for (int axis = 0; axis < kAxisCount; ++axis) {
        auto* values = new QValueAxis(chart_);
        values->setVisible(false);
        chart_->addAxis(values, axis % 2 == 0 ? Qt::AlignLeft : Qt::AlignRight);
        valueAxes_.push_back(values);
    }
    // The first series on an axis names it, by unit or by name. Each later series on that axis
    // resets the label format, so the last one's decimals win; for example, 2 gives "%.2f".
    for (int series = 0; series < kTrendSeriesCount; ++series) {
        const TrendSeriesInfo& info = SeriesInfo(series);
        QValueAxis* axis = valueAxes_[info.axis];
        if (axis->titleText().isEmpty())
            axis->setTitleText(*info.unit ? QString::fromUtf8(info.unit) : Text(info.nameKey));
        axis->setLabelFormat(QStringLiteral("%.") + QString::number(info.decimals) + u'f');
    }
    plot_ = new TrendPlotItem(chart_);
    view_ = new TrendChartView(chart_, this);
    view_->setMinimumSize(320, 200);

    status_ = new QLabel(this);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* tools = new QHBoxLayout;
    tools->addWidget(spanLabel);
    tools->addWidget(span_);
    tools->addWidget(pause_);
    tools->addStretch(1);
    tools->addWidget(saveCsv);
    tools->addWidget(savePicture);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addLayout(tools);
    layout->addWidget(view_, 1);
    layout->addWidget(status_);

    connect(span_, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetSpanMinutes(span_->itemData(index).toInt()); });
    connect(pause_, &QPushButton::clicked, this, [this] { SetPaused(!paused_); });
    connect(saveCsv, &QPushButton::clicked, this, [this] { Choose("TREND_CSV_FILTER", &TrendWindow::SaveCsv); });
    connect(savePicture, &QPushButton::clicked, this,
            [this] { Choose("TREND_PNG_FILTER", &TrendWindow::SavePicture); });
    connect(view_, &TrendChartView::Hovered, this, &TrendWindow::ShowHover);
    connect(view_, &TrendChartView::Left, this, &TrendWindow::ShowStatus);
    // The timer starts only in showEvent; here it is just configured.
    redraw_.setInterval(kRedrawIntervalMs);
    connect(&redraw_, &QTimer::timeout, this, &TrendWindow::Redraw);

    resize(kDefaultSize);
    // Restoring after the default resize lets a remembered place override the default size.
    if (places_)
        RestoreWindowPlace(*this, *places_, QString::fromLatin1(kPlaceName));
    // This sets FromMs and ToMs even before the window is first shown.
    Redraw();
}

TrendWindow::~TrendWindow() = default;

QString TrendWindow::Text(const char* key) const
{
    return language_.GetText(QString::fromLatin1(key));
}

void TrendWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The timer starts on show, and the plot is drawn at once rather than a full interval later.
    redraw_.start();
    Redraw();
}

void TrendWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Nothing is drawn for a minimised window.
    if (event->type() != QEvent::WindowStateChange || !isVisible())
        return;
    // Minimising stops the timer. The isActive check keeps other state changes, such as
    // maximising, from restarting it or drawing twice.
    if (isMinimized()) {
        redraw_.stop();
    } else if (!redraw_.isActive()) {
        redraw_.start();
        Redraw();
    }
}

void TrendWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden window stops redrawing and remembers its place for the next restore.
    redraw_.stop();
    if (places_)
        RememberWindowPlace(*this, *places_, QString::fromLatin1(kPlaceName));
}

void TrendWindow::SetSpanMinutes(int minutes)
{
    spanMinutes_ = minutes;
    // The blocker keeps the index change from signalling back into this method.
    const QSignalBlocker quiet(span_);
    // findData gives -1 for a span that is not offered, and max clamps that to the first entry;
    // the span actually drawn stays as passed.
    span_->setCurrentIndex(std::max(0, span_->findData(minutes)));
    Redraw();
}

void TrendWindow::SetSeriesShown(int series, bool shown)
{
    // This goes through the check box so that its toggled signal redraws, which happens only when
    // the state really changes.
    shown_[series]->setChecked(shown);
}

void TrendWindow::SetPaused(bool paused)
{
    // While paused, Redraw returns early, so the span, plot and status stay frozen; resuming
    // redraws at once.
    paused_ = paused;
    pause_->setText(Text(paused ? "TXT_RESUME" : "TXT_PAUSE"));
    if (!paused)
        Redraw();
}

void TrendWindow::Redraw()
{
    if (paused_)
        return;
    // With 5 minutes, fromMs_ is toMs_ minus 300000. With everything, it is the first sample's
    // time but at least one second before now, or 60 seconds back if nothing is recorded.
    toMs_ = now_();
    if (spanMinutes_ > 0)
        fromMs_ = toMs_ - spanMinutes_ * kMsPerMinute;
    else
        fromMs_ = recorder_.Size() > 0 ? std::min(recorder_.TimeAt(0), toMs_ - 1000) : toMs_ - kEmptySpanMs;

    // One point group per device pixel column of the plot.
    const int columns = std::max(1, int(chart_->plotArea().width() * devicePixelRatioF()));
    // The range starts inverted, so low <= high holds only once a point has been seen.
    struct Range
    {
        double low = std::numeric_limits<double>::max();
        double high = std::numeric_limits<double>::lowest();
    } ranges[kAxisCount];
    for (int series = 0; series < kTrendSeriesCount; ++series) {
        // Boxes of series never recorded are disabled. Unchecked or absent series get no pieces,
        // which clears their lines.
        const bool has = recorder_.HasAny(series);
        shown_[series]->setEnabled(has);
        std::vector<std::vector<QPointF>> pieces;
        if (has && shown_[series]->isChecked())
            pieces = recorder_.Decimate(series, fromMs_, toMs_, columns);
        Range& range = ranges[SeriesInfo(series).axis];
        for (const auto& piece : pieces)
            for (const QPointF& point : piece) {
                range.low = std::min(range.low, point.y());
                range.high = std::max(range.high, point.y());
            }
        plot_->SetPieces(series, std::move(pieces));
    }
    for (int axis = 0; axis < kAxisCount; ++axis) {
        const Range& range = ranges[axis];
        const bool used = range.low <= range.high;
        valueAxes_[axis]->setVisible(used);
        if (!used)
            continue;
        // A flat line sits in the middle rather than on the edge.
        const double margin = range.high > range.low ? (range.high - range.low) * 0.05 : 1.0;
        valueAxes_[axis]->setRange(range.low - margin, range.high + margin);
        // The plot item gets the same range as the visible axis, so the lines match the labels.
        plot_->SetValueRange(axis, range.low - margin, range.high + margin);
    }
    plot_->SetTimeSpan(fromMs_, toMs_);
    // Spans over two hours show the date, spans over 15 minutes show minutes, and shorter spans
    // show seconds; 60 minutes therefore gives HH:mm.
    timeAxis_->setFormat(toMs_ - fromMs_ > 2 * 60 * kMsPerMinute ? QStringLiteral("dd.MM HH:mm")
                         : toMs_ - fromMs_ > 15 * kMsPerMinute   ? QStringLiteral("HH:mm")
                                                                 : QStringLiteral("HH:mm:ss"));
    timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(fromMs_), QDateTime::fromMSecsSinceEpoch(toMs_));
    // Each redraw overwrites any hover text with the sample count.
    ShowStatus();
}

size_t TrendWindow::PointsDrawn(int series) const
{
    return plot_->Points(series);
}

QString TrendWindow::CursorText(qint64 timeMs) const
{
    // Nearest returns an index at or beyond Size when there is no sample to show.
    const size_t i = recorder_.Nearest(timeMs);
    if (i >= recorder_.Size())
        return Text("TREND_NO_VALUES");
    QStringList parts{QDateTime::fromMSecsSinceEpoch(recorder_.TimeAt(i)).toString(QStringLiteral("HH:mm:ss.zzz"))};
    for (int series = 0; series < kTrendSeriesCount; ++series) {
        const double value = recorder_.ValueAt(i, series);
        // Values the display had no number for, and unchecked series, are left out; the time
        // always comes first.
        if (!HasValue(value) || !shown_[series]->isChecked())
            continue;
        const TrendSeriesInfo& info = SeriesInfo(series);
        QString part = Text(info.nameKey) + QStringLiteral(": ") + FormatTrendValue(series, value);
        if (*info.unit)
            part += u' ' + QString::fromUtf8(info.unit);
        parts << part;
    }
    return parts.join(QStringLiteral("   "));
}

void TrendWindow::ShowHover(double share)
{
    // share is the cursor's fraction of the plot width. At 0.5 over a 5 minute span, the time is
    // fromMs_ plus 150000.
    status_->setText(CursorText(fromMs_ + qint64(share * double(toMs_ - fromMs_))));
}

void TrendWindow::ShowStatus()
{
    status_->setText(recorder_.Size() == 0
                         ? Text("TREND_NO_VALUES")
                         : FormatText(Text("TREND_SAMPLES"), static_cast<unsigned long long>(recorder_.Size())));
}

bool TrendWindow::SaveCsv(const QString& path)
{
    // TrendCsv gets no time span from this window, only the recorder and the language.
    return SaveFileOrTell(path, TrendCsv(recorder_, language_).toUtf8(), messages_, language_);
}

bool TrendWindow::SavePicture(const QString& path)
{
    // The view is grabbed as currently rendered and encoded to PNG in memory. The same save helper
    // as the CSV then reports write failures in the same way.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    view_->grab().save(&buffer, "PNG");
    return SaveFileOrTell(path, png, messages_, language_);
}

void TrendWindow::Choose(const char* filterKey, bool (TrendWindow::*save)(const QString&))
{
    const QString path = chooseSave_(this, Text(filterKey));
    // The save result is ignored here because the save helper tells the user of failure itself.
    if (!path.isEmpty())
        (this->*save)(path);
}
