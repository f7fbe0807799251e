/*
 * Window that moves traced frames from the sink into the table model and shows them.
 * UpdateListening turns listening on the sink and the drain timer on or off from visibility, pause
 * and minimising; each timer tick calls Drain, which takes the gathered frames, appends them
 * through AddFrames while keeping the scroll place, and slows the timer when batches are large.
 * The filter controls build a TrafficFilter for the model, and the unit choice is refilled
 * whenever the model reports a new unit. Copying and saving render rows through the model's
 * TrafficTexts, and the status line shows held, shown and dropped counts.
 */
#include "ui/traffic/TrafficMonitor.h"

#include "app/CLanguage.h"
#include "app/TextFormat.h"
#include "app/UserMessages.h"
#include "link/TraceSink.h"
#include "ui/controls/StatusLine.h"
#include "ui/controls/ToolWindow.h"
#include "ui/controls/WindowPlacement.h"
#include "ui/traffic/ModbusWire.h"
#include "ui/traffic/TrafficRowDelegate.h"
#include "ui/traffic/TrafficTableView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr QSize kDefaultSize(960, 440);

// Widths of the value and byte columns in characters; the others fit their
// widest text.
constexpr int kValuesChars = 32;
constexpr int kBytesChars = 40;

// The chooser is replaceable through SetSaveChooser; this is the one used unless another is set.
QString DefaultSaveChooser(QWidget* parent, const QString& filter, bool& csv)
{
    QString selected;
    const QString path = QFileDialog::getSaveFileName(parent, QString(), QString(), filter, &selected);
    // The second entry of the filter is CSV; a name ending in .csv is taken as such too.
    csv = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ||
          (!selected.isEmpty() && selected == filter.section(QStringLiteral(";;"), 1, 1));
    return path;
}

}  // namespace

// Every signal is connected only after the combo boxes are filled, so filling them calls no
// ApplyFilter; the drain timer is not started here but by UpdateListening once the window is
// shown.
TrafficMonitor::TrafficMonitor(TraceSink& sink, const CLanguage& language, UserMessages& messages, WindowPlaces* places,
                               QWidget* parent, TraceClock clock, size_t capacity)
    : QWidget(parent, Qt::Window),
      sink_(sink),
      language_(language),
      messages_(messages),
      places_(places),
      model_(language, clock, capacity),
      chooseSave_(DefaultSaveChooser)
{
    SetUpToolWindow(*this, Text("TRAFFIC_TITLE"));

    pause_ = new QPushButton(Text("TXT_PAUSE"), this);
    auto* clear = new QPushButton(Text("TRAFFIC_CLEAR"), this);
    errorsOnly_ = new QCheckBox(Text("TRAFFIC_ERRORS_ONLY"), this);
    auto* unitLabel = new QLabel(Text("TRAFFIC_UNIT"), this);
    unit_ = new QComboBox(this);
    auto* functionLabel = new QLabel(Text("TRAFFIC_FUNCTION"), this);
    function_ = new QComboBox(this);
    auto* copy = new QPushButton(Text("TRAFFIC_COPY"), this);
    auto* save = new QPushButton(Text("TRAFFIC_SAVE"), this);
    unitLabel->setBuddy(unit_);
    functionLabel->setBuddy(function_);

    // The data -1 is the filter's value for every function, read back by ApplyFilter.
    function_->addItem(Text("TRAFFIC_ALL_FUNCTIONS"), -1);
    for (int code : {int(ModbusWire::kReadHolding), int(ModbusWire::kWriteSingle)})
        function_->addItem(model_.Texts().FunctionName(code), code);
    FillUnitChoice();

    table_ = new TrafficTableView(this);
    table_->setModel(&model_);
    table_->setItemDelegate(new TrafficRowDelegate(table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setCornerButtonEnabled(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Runs after the model is set so the header texts and the table's own font metrics are used.
    SizeColumns();

    auto* copyAction = new QAction(this);
    copyAction->setShortcut(QKeySequence::Copy);
    // Ctrl+C works while focus is anywhere inside this window, not only on the table.
    copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(copyAction);

    status_ = new StatusLine(this);

    auto* tools = new QHBoxLayout;
    tools->addWidget(pause_);
    tools->addWidget(clear);
    tools->addSpacing(12);
    tools->addWidget(errorsOnly_);
    tools->addSpacing(8);
    tools->addWidget(unitLabel);
    tools->addWidget(unit_);
    tools->addSpacing(8);
    tools->addWidget(functionLabel);
    tools->addWidget(function_);
    tools->addStretch(1);
    tools->addWidget(copy);
    tools->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(table_, 1);
    layout->addWidget(status_);

    connect(pause_, &QPushButton::clicked, this, [this] { SetPaused(!paused_); });
    connect(clear, &QPushButton::clicked, this, &TrafficMonitor::ClearRows);
    connect(copy, &QPushButton::clicked, this, &TrafficMonitor::CopySelection);
    connect(copyAction, &QAction::triggered, this, &TrafficMonitor::CopySelection);
    connect(save, &QPushButton::clicked, this, &TrafficMonitor::Save);
    connect(errorsOnly_, &QCheckBox::toggled, this, &TrafficMonitor::ApplyFilter);
    connect(unit_, &QComboBox::currentIndexChanged, this, &TrafficMonitor::ApplyFilter);
    connect(function_, &QComboBox::currentIndexChanged, this, &TrafficMonitor::ApplyFilter);
    connect(&model_, &TrafficTableModel::UnitsSeenChanged, this, &TrafficMonitor::FillUnitChoice);
    drain_.setInterval(kDrainIntervalMs);
    connect(&drain_, &QTimer::timeout, this, &TrafficMonitor::Drain);

    resize(kDefaultSize);
    if (places_)
        RestoreWindowPlace(*this, *places_, QString::fromLatin1(kPlaceName));
    UpdateStatus();
}

TrafficMonitor::~TrafficMonitor()
{
    // Stops the sink gathering frames for a window that no longer exists.
    sink_.SetListening(false);
}

void TrafficMonitor::SizeColumns()
{
    const QFontMetrics metrics = table_->fontMetrics();
    // Each column fits its widest sample text plus two average characters; the header text gets
    // this padding twice. With an average width of 7 px, padding is 14 and the value column is 32
    // × 7 = 224 px.
    const int padding = 2 * metrics.averageCharWidth();
    const auto widest = [&](std::initializer_list<QString> texts) {
        int width = 0;
        for (const QString& text : texts)
            width = std::max(width, metrics.horizontalAdvance(text));
        return width + padding;
    };
    const TrafficTexts& texts = model_.Texts();
    // The array is indexed by column, so its entries must follow the model's column order.
    const int contents[kTrafficColumns] = {
        widest({QStringLiteral("00:00:00.000")}),
        widest({Text("TRAFFIC_SENT"), Text("TRAFFIC_RECEIVED")}),
        widest({QStringLiteral("247")}),
        widest({texts.FunctionName(ModbusWire::kReadHolding), texts.FunctionName(ModbusWire::kWriteSingle)}),
        widest({QStringLiteral("65535-65535")}),
        kValuesChars * metrics.averageCharWidth(),
        widest({Text("TRAFFIC_CHECK_GOOD"), Text("TRAFFIC_CHECK_BAD")}),
        widest({QStringLiteral("9999.9")}),
        kBytesChars * metrics.averageCharWidth(),
    };
    for (int column = 0; column < kTrafficColumns; ++column)
        table_->setColumnWidth(column, std::max(contents[column], widest({texts.Header(column)}) + padding));
}

QString TrafficMonitor::Text(const char* key) const
{
    return language_.GetText(QString::fromLatin1(key));
}

void TrafficMonitor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    UpdateListening();
}

void TrafficMonitor::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Called after the base class so isVisible is already false and listening stops; the Drain
    // after it takes in what the sink held up to the hide.
    UpdateListening();
    Drain();
    if (places_)
        RememberWindowPlace(*this, *places_, QString::fromLatin1(kPlaceName));
}

void TrafficMonitor::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        UpdateListening();
        // Back from the task bar: what gathered meanwhile comes in at once.
        if (!isMinimized())
            Drain();
    }
}

void TrafficMonitor::UpdateListening()
{
    // Listening needs both a visible window and no pause; minimising alone does not stop it.
    const bool listening = isVisible() && !paused_;
    sink_.SetListening(listening);
    // A minimised window keeps listening (the sink holds what comes) but
    // takes nothing into its table until it is shown again.
    if (listening && !isMinimized())
        drain_.start();
    else
        drain_.stop();
}

void TrafficMonitor::SetPaused(bool paused)
{
    // Taken before paused_ changes, so frames traced before the pause are still shown.
    if (paused)
        Drain();  // what was traced before the pause still belongs in
    paused_ = paused;
    pause_->setText(Text(paused ? "TXT_RESUME" : "TXT_PAUSE"));
    UpdateListening();
    UpdateStatus();
}

void TrafficMonitor::Drain()
{
    // rowCount counts shown rows, so busy measures the net growth of the view. With a 400 px
    // viewport and 20 px rows a page is 20 rows; 25 new shown rows switch to the busy interval.
    const int rows = model_.rowCount();
    // sinkDropped_ is handed to the sink by reference; the status adds it to the log's own drops.
    AddFrames(sink_.Take(sinkDropped_));
    // When a batch is more than a page, every batch repaints the whole table
    // and nobody reads rows that fast: take them half as often.
    const bool busy = model_.rowCount() - rows > table_->viewport()->height() / table_->RowHeight();
    drain_.setInterval(busy ? kBusyDrainIntervalMs : kDrainIntervalMs);
}

void TrafficMonitor::AddFrames(const std::deque<TraceSink::Frame>& frames)
{
    if (!frames.empty()) {
        QScrollBar* bar = table_->verticalScrollBar();
        // Read before Append, which changes the scroll bar's range.
        const bool atBottom = bar->value() == bar->maximum();
        const int value = bar->value();
        const int removed = model_.Append(frames);
        // The newest rows stay in view while the user watches them; rows he
        // has scrolled to stay put while older ones drop out above them.
        if (atBottom)
            table_->scrollToBottom();
        else
            bar->setValue(std::max(0, value - removed));
    }
    UpdateStatus();
}

void TrafficMonitor::ClearRows()
{
    uint64_t ignored = 0;
    // Frames gathered but not yet drained are taken and thrown away, with their drop count, so
    // they do not reappear after the clear.
    sink_.Take(ignored);
    sinkDropped_ = 0;
    model_.Clear();
    UpdateStatus();
}

QString TrafficMonitor::StatusText() const
{
    const TrafficLog& log = model_.Log();
    // The three numbers are rows held in the log, rows shown by the filter, and rows dropped by
    // the log and the sink together.
    QString text = FormatText(Text("TRAFFIC_STATUS"), static_cast<unsigned long long>(log.Size()),
                              static_cast<unsigned long long>(model_.rowCount()),
                              static_cast<unsigned long long>(log.Dropped() + sinkDropped_));
    if (paused_)
        text += QStringLiteral(" \u2014 ") + Text("TRAFFIC_PAUSED");
    return text;
}

void TrafficMonitor::UpdateStatus()
{
    status_->SetText(StatusText());
}

void TrafficMonitor::FillUnitChoice()
{
    // Before the first fill the combo is empty and currentData is invalid, so the choice starts at
    // -1, every unit.
    const int chosen = unit_->currentData().isValid() ? unit_->currentData().toInt() : -1;
    // Signals are blocked while the list is rebuilt, so clearing and refilling does not refilter
    // the table.
    const QSignalBlocker quiet(unit_);
    unit_->clear();
    unit_->addItem(Text("TRAFFIC_ALL_UNITS"), -1);
    for (int unit : model_.UnitsSeen())
        unit_->addItem(QString::number(unit), unit);
    // A unit no longer listed gives findData -1, which falls back to index 0, every unit.
    unit_->setCurrentIndex(std::max(0, unit_->findData(chosen)));
}

void TrafficMonitor::ApplyFilter()
{
    TrafficFilter filter;
    filter.errorsOnly = errorsOnly_->isChecked();
    filter.unit = unit_->currentData().toInt();
    filter.function = function_->currentData().toInt();
    model_.SetFilter(filter);
    // SetFilter resets the model, so the view is taken to the newest rows.
    table_->scrollToBottom();
    UpdateStatus();
}

void TrafficMonitor::CopySelection()
{
    QModelIndexList selected = table_->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // selectedRows comes in selection order; sorting puts the clipboard lines in table order.
    std::sort(selected.begin(), selected.end(), [](const auto& a, const auto& b) { return a.row() < b.row(); });
    std::vector<const TrafficRow*> rows;
    for (const QModelIndex& index : selected)
        rows.push_back(&model_.RowAt(index.row()));
    QApplication::clipboard()->setText(model_.Texts().TabSeparated(rows));
}

bool TrafficMonitor::SaveTo(const QString& path, bool csv)
{
    // Only rows passing the current filter are written.
    const std::vector<const TrafficRow*> rows = model_.ShownRows();
    const QString text = csv ? model_.Texts().Csv(rows) : model_.Texts().AlignedText(rows);
    return SaveFileOrTell(path, text.toUtf8(), messages_, language_);
}

void TrafficMonitor::Save()
{
    bool csv = false;
    const QString path = chooseSave_(this, Text("TRAFFIC_FILE_FILTER"), csv);
    // An empty path means the user cancelled, and nothing is written.
    if (!path.isEmpty())
        SaveTo(path, csv);
}
