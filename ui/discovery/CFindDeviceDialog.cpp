/*
 * Runs the device-discovery window around a scan engine built with the window itself, whose timer
 * ticks reach the engine through timerEvent. Found devices fill a four-column table with a hidden
 * first column. The start button toggles scanning. Save and exit reads the selected row back into
 * a connection, writes it into the settings and accepts the window. The table can be copied as
 * tab-separated text or saved as CSV. done, the destructor and save and exit each stop the scan
 * first.
 */
#include "ui/discovery/CFindDeviceDialog.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSaveFile>
#include <QTableWidget>
#include <QTimerEvent>
#include <algorithm>

#include "app/AppSettings.h"
#include "app/CLanguage.h"
#include "app/TextFormat.h"
#include "resources/icons/ProgramIcons.h"
#include "ui/controls/CXButton.h"
#include "ui/controls/CXLabel.h"
#include "ui/controls/DialogControls.h"
#include "ui/controls/MessageBoxes.h"
#include "ui/discovery/DiscoveredConnection.h"
#include "ui/discovery/FoundDeviceList.h"

namespace {

constexpr int kWidthUnits = 263;
constexpr int kHeightUnits = 294;

const QColor kListTextColor(8, 126, 222);
const QColor kStatusColor(222, 15, 18);

// List columns: a hidden first one, then unit, device and connection.
enum Column { kHiddenColumn, kUnitColumn, kDeviceColumn, kConnectionColumn, kColumnCount };
// In pixels, as list views measure them. The device column narrows to its
// widest text once there are rows, and the connection column takes the rest
// of the list's width: connection texts are what a user reads and copies.
constexpr int kColumnWidths[kColumnCount] = {0, 35, 180, 140};

}  // namespace

CFindDeviceDialog::CFindDeviceDialog(QWidget* parent, AppSettings& settings, const CLanguage& language,
                                     UserMessages* messages, DiscoverySettings discovery)
    : TemplateDialog(parent, kWidthUnits, kHeightUnits),
      settings(settings),
      language(language),
      ownMessages(messages ? nullptr : std::make_unique<MessageBoxes>(this)),
      messages(messages ? *messages : *ownMessages),
      engine(*this, this->messages, language, std::move(discovery))
{
    setWindowTitle(Text("FIND_TITLE"));
    setWindowIcon(ProgramIcon(ICON_DISCOVERY));
    CreateControls();
}

CFindDeviceDialog::~CFindDeviceDialog()
{
    // Stops the scan so that no further ticks reach the engine after the window is gone.
    engine.StopScan();
}

void CFindDeviceDialog::CreateControls()
{
    CXLabel* aboutLabel = AddLabel(this, Text("FIND_ABOUT_TEXT"), 7, 7, 249, 103);
    aboutLabel->captionAlignH = LABEL_ALIGN_LEFT;
    aboutLabel->captionAlignV = LABEL_ALIGN_TOP;

    list = new QTableWidget(0, kColumnCount, this);
    list->setObjectName(QStringLiteral("devices"));
    list->setHorizontalHeaderLabels(
        {QString(), Text("FIND_HDR_UID"), Text("FIND_HDR_DEVICE"), Text("FIND_HDR_OPTION")});
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->horizontalHeader()->setHighlightSections(false);
    // Stretching the last section lets the connection column take whatever width the other columns
    // leave.
    list->horizontalHeader()->setStretchLastSection(true);
    for (int column = 0; column < kColumnCount; ++column)
        list->setColumnWidth(column, kColumnWidths[column]);
    list->setColumnHidden(kHiddenColumn, true);
    list->verticalHeader()->hide();
    // Each row is one line of text plus 4 pixels.
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
    list->setShowGrid(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(false);
    QPalette colours = list->palette();
    colours.setColor(QPalette::Text, kListTextColor);
    // The selection stays visible while another control has the focus.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    list->setPalette(colours);
    Place(list, 8, 113, 248, 114);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, &CFindDeviceDialog::ShowListMenu);
    auto* copy = new QAction(list);
    copy->setShortcut(QKeySequence::Copy);
    // WidgetShortcut makes the copy key work only while the table has the focus.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &CFindDeviceDialog::CopyFoundDevices);
    list->addAction(copy);

    statusLabel = AddLabel(this, Text("FIND_INFO_CONNECT"), 7, 228, 249, 13);
    statusLabel->captionColor = kStatusColor;
    AddLabel(this, Text("FIND_TITLE_PROGRESS"), 7, 241, 52, 13);

    progressBar = new QProgressBar(this);
    progressBar->setRange(0, DiscoveryView::kProgressRange);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    Place(progressBar, 65, 243, 191, 9);

    startButton = AddButton(this, Text("IDC_FIND_FBEGIN_BUTTON_START"), ICON_DISCOVERY, 19, 262, 103, 24);
    startButton->setObjectName(QStringLiteral("startStop"));
    connect(startButton, &QAbstractButton::clicked, this, &CFindDeviceDialog::OnStartStop);
    saveButton = AddButton(this, Text("IDC_FIND_EXIT_BUTTON"), ICON_SAVE_EXIT, 143, 262, 103, 24);
    saveButton->setObjectName(QStringLiteral("saveAndExit"));
    // Stays disabled until a row is selected, through the selectionChanged connection below.
    saveButton->setEnabled(false);
    connect(saveButton, &QAbstractButton::clicked, this, &CFindDeviceDialog::OnSaveAndExit);
    // Save and exit needs a selected row; a click beside the rows clears it.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { saveButton->setEnabled(list->selectionModel()->hasSelection()); });
    // Watches the table's viewport for presses that land outside every row; see eventFilter.
    list->viewport()->installEventFilter(this);
}

QString CFindDeviceDialog::Text(const char* key) const
{
    return language.GetText(QString::fromLatin1(key));
}

void CFindDeviceDialog::OnStartStop()
{
    // While a scan runs, the button stops it and switches back to its start text and icon.
    if (engine.Scanning()) {
        engine.StopScan();
        SetStartButton(Text("IDC_FIND_FBEGIN_BUTTON_START"), ICON_DISCOVERY);
        SetStatus(Text("FIND_INFO_STOP"));
        return;
    }
    SetStartButton(Text("IDC_FIND_FBEGIN_BUTTON_STOP"), ICON_STOP);
    // A new scan starts with an empty table and no selection, so save and exit stays disabled
    // until a new row is chosen.
    list->setRowCount(0);
    saveButton->setEnabled(false);
    progressBar->setRange(0, DiscoveryView::kProgressRange);
    SetProgress(0);
    SetStatus(QString());
    engine.StartScan();
}

void CFindDeviceDialog::OnSaveAndExit()
{
    // Single selection means at most one row is selected here.
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        messages.Show(Text("MSG_DEV_SEL_IN_LIST"), Text("MSG_TITLE_FIND_DEV"), UserMessages::Icon::Information);
        return;
    }
    const int row = selected.first().row();
    // Only the unit and connection texts are read back; the device column is passed as an empty
    // text.
    const auto found = DiscoveredConnection::FromRow(
        {list->item(row, kUnitColumn)->text(), QString(), list->item(row, kConnectionColumn)->text()});
    // A row that cannot be read back changes nothing and keeps the window.
    if (!found)
        return;
    // The scan is stopped before the settings change, so the scan cannot run on while the found
    // connection is applied.
    engine.StopScan();
    found->ApplyTo(settings);
    accept();
}

std::vector<DiscoveryRow> CFindDeviceDialog::Rows() const
{
    std::vector<DiscoveryRow> rows;
    // Relies on every row having items in all columns, which AddRow sets.
    for (int row = 0; row < list->rowCount(); ++row)
        rows.push_back({list->item(row, kUnitColumn)->text(), list->item(row, kDeviceColumn)->text(),
                        list->item(row, kConnectionColumn)->text()});
    return rows;
}

DiscoveryRow CFindDeviceDialog::Headers() const
{
    return {Text("FIND_HDR_UID"), Text("FIND_HDR_DEVICE"), Text("FIND_HDR_OPTION")};
}

void CFindDeviceDialog::CopyFoundDevices() const
{
    QGuiApplication::clipboard()->setText(FoundDevicesAsTabText(Headers(), Rows()));
}

bool CFindDeviceDialog::SaveFoundDevices(const QString& path) const
{
    QSaveFile file(path);
    // QSaveFile replaces the target only when commit succeeds; a failure at any step shows one
    // error naming the path.
    if (file.open(QIODevice::WriteOnly) && file.write(FoundDevicesAsCsv(Headers(), Rows())) >= 0 && file.commit())
        return true;
    messages.Show(FormatText(Text("MSG_FIND_CSV_SAVE_ERR"), path), Text("MSG_TITLE_ERROR"), UserMessages::Icon::Error);
    return false;
}

void CFindDeviceDialog::AskAndSaveFoundDevices()
{
    // Offers "devices.csv" as the default name; a cancelled dialog returns an empty path, and then
    // nothing is saved.
    const QString path = QFileDialog::getSaveFileName(this, Text("FIND_MENU_SAVE_CSV"), QStringLiteral("devices.csv"),
                                                      Text("FIND_CSV_FILTER"));
    if (!path.isEmpty())
        SaveFoundDevices(path);
}

void CFindDeviceDialog::ShowListMenu(const QPoint& at)
{
    QMenu menu(this);
    // The shortcut set on this action only labels the menu entry; the copy key itself works
    // through the action added to the table.
    QAction* copy = menu.addAction(Text("FIND_MENU_COPY"), this, &CFindDeviceDialog::CopyFoundDevices);
    copy->setShortcut(QKeySequence::Copy);
    QAction* save = menu.addAction(Text("FIND_MENU_SAVE_CSV"), this, &CFindDeviceDialog::AskAndSaveFoundDevices);
    // Both entries are disabled while the table is empty.
    const bool any = RowCount() > 0;
    copy->setEnabled(any);
    save->setEnabled(any);
    // The requested position is in viewport coordinates, so it is mapped from the viewport to
    // global coordinates.
    menu.exec(list->viewport()->mapToGlobal(at));
}

bool CFindDeviceDialog::ConfirmClose()
{
    const auto ask = [this](const char* key) {
        return messages.Show(Text(key), Text("MSG_TITLE_WARNING"), UserMessages::Icon::WarningQuestion) ==
               UserMessages::Answer::Yes;
    };
    // A running scan asks whether to stop it, and a finished scan with rows asks whether to lose
    // the list; an idle, empty window closes without asking.
    if (engine.Scanning()) {
        if (!ask("MSG_DEV_FIND_STOP"))
            return false;
        engine.StopScan();
    } else if (RowCount() > 0 && !ask("MSG_DEV_LIST_LOSE")) {
        return false;
    }
    return true;
}

bool CFindDeviceDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // A press that hits no cell clears the selection, which also disables save and exit.
        if (!list->indexAt(press->position().toPoint()).isValid())
            list->clearSelection();
    }
    return TemplateDialog::eventFilter(watched, event);
}

void CFindDeviceDialog::closeEvent(QCloseEvent* event)
{
    // The close event is ignored so that the window ends only through accept, and so through done.
    event->ignore();
    // Closing ends the window as a take-over would, without the take-over.
    if (ConfirmClose())
        accept();
}

void CFindDeviceDialog::done(int result)
{
    // accept and reject both end in done, so stopping the scan here covers every way the window
    // ends.
    engine.StopScan();
    TemplateDialog::done(result);
}

void CFindDeviceDialog::timerEvent(QTimerEvent* event)
{
    // Only ticks of the scan timer go to the engine; other timers go to the base class.
    if (event->timerId() == scanTimer.timerId()) {
        engine.OnTimer();
        return;
    }
    TemplateDialog::timerEvent(event);
}

void CFindDeviceDialog::StartScanTimer(unsigned periodMs)
{
    scanTimer.start(static_cast<int>(periodMs), this);
}

void CFindDeviceDialog::StopScanTimer()
{
    scanTimer.stop();
}

void CFindDeviceDialog::AddRow(const DiscoveryRow& row)
{
    const int at = list->rowCount();
    list->insertRow(at);
    // An empty item keeps the hidden column filled like the others.
    list->setItem(at, kHiddenColumn, new QTableWidgetItem());
    list->setItem(at, kUnitColumn, new QTableWidgetItem(row.unit));
    // A text too long for its column shows in full as a tip.
    for (const auto& [column, text] : {std::pair{kDeviceColumn, row.device}, {kConnectionColumn, row.connection}}) {
        auto* item = new QTableWidgetItem(text);
        item->setToolTip(text);
        list->setItem(at, column, item);
    }
    // The device column is refitted after each row, so its width follows the widest device text so
    // far.
    FitDeviceColumn();
}

void CFindDeviceDialog::FitDeviceColumn()
{
    const QAbstractItemView& view = *list;
    // Takes the wider of the contents and the header, capped at the starting width: contents of
    // 120 and a header of 60 give 120; contents of 250 give 180.
    const int widest =
        std::max(view.sizeHintForColumn(kDeviceColumn), list->horizontalHeader()->sectionSizeHint(kDeviceColumn));
    list->setColumnWidth(kDeviceColumn, std::min(widest, kColumnWidths[kDeviceColumn]));
}

int CFindDeviceDialog::RowCount() const
{
    return list->rowCount();
}

void CFindDeviceDialog::SetProgress(int position)
{
    progressBar->setValue(position);
}

void CFindDeviceDialog::SetStatus(const QString& text)
{
    statusLabel->SetCaption(text, true);
}

void CFindDeviceDialog::SetStartButton(const QString& text, int icon)
{
    startButton->SetText(text, true);
    startButton->SetIcon(icon, true);
}
