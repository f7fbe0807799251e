/*
 * Implements the parameter grid widget. Each paint refreshes the client rectangle and row height,
 * places the visible rows through GridGeometry and draws the whole grid into an off-screen image.
 * Mouse presses commit any open edit, move the current row and may start a row's edit, handing the
 * row this widget as its editor host. An edit counts as open while the current row carries
 * ROW_EDITING; clicks, scroll-bar actions and Clear end it first, while a wheel turn during an
 * edit goes to the row instead.
 */
#include "params/ParameterCtrl.h"

#include "params/EditorClosing.h"
#include "params/FitWidthValidator.h"
#include "params/GridLineEditor.h"
#include "params/GridListBox.h"
#include "params/GridListEditor.h"
#include "params/PainterTextSurface.h"
#include "params/ParameterItemList.h"
#include "ui/controls/ColorRef.h"
#include "ui/controls/Greyscale.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <array>
#include <cmath>
#include <optional>

namespace {
const QString gridFontName = QStringLiteral("Verdana");

// Face names longer than this are cut, as the font tables of the devices'
// home platform allow no more.
constexpr int maxFaceNameLength = 31;

// Insets every side; e.g. {0, 0, 100, 20} shrunk by 4 and 3 gives {4, 3, 96, 17}.
GridRect Shrunk(GridRect rect, int32_t dx, int32_t dy)
{
    return {rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};
}

// Each row class keeps the editor font it got first for the rest of the
// program's life; it is released when the application object goes away.
std::array<std::optional<QFont>, size_t(CEditorHost::EditorFont::Count)>& EditorFonts()
{
    static std::array<std::optional<QFont>, size_t(CEditorHost::EditorFont::Count)> fonts;
    return fonts;
}

void ReleaseEditorFonts()
{
    for (std::optional<QFont>& font : EditorFonts())
        font.reset();
}
}  // namespace

// WA_OpaquePaintEvent lets Qt skip erasing the background, since paintEvent covers the whole
// widget with one image.
CParameterCtrl::CParameterCtrl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ParameterCtrl"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CParameterCtrl::~CParameterCtrl()
{
    Clear();
}

void CParameterCtrl::Clear()
{
    // EndEdit rather than CommitEdit, so clearing emits no parameterChanged.
    if (IsEditing())
        currentRow->EndEdit();
    // Forgotten before the rows go, so nothing reached meanwhile sees them.
    currentRow = nullptr;
    // The rows move out of groups before any is destroyed, so code reached during the deletions
    // finds the list empty; clear() is needed because a moved-from vector is not guaranteed to be
    // empty.
    std::vector<std::unique_ptr<CParameterItem>> doomed = std::move(groups);
    groups.clear();
    for (std::unique_ptr<CParameterItem>& group : doomed) {
        group->DeleteChildren();
        group.reset();
    }
    UpdateScrollRange();
    update();
}

void CParameterCtrl::SetTitle(const QString& text)
{
    title = text;
}

QString CParameterCtrl::GetTitle() const
{
    return title;
}

// Only the first group with a matching name is searched, and an empty rowName returns the group
// itself; if no group matches, the result is null.
CParameterItem* CParameterCtrl::FindItem(const QString& groupName, const QString& rowName) const
{
    for (const std::unique_ptr<CParameterItem>& group : groups) {
        if (group->name == groupName)
            return rowName.isEmpty() ? group.get() : group->FindChild(rowName);
    }
    return nullptr;
}

void CParameterCtrl::UpdateScrollRange()
{
    SetScrollRange(0);
}

QString CParameterCtrl::GetFontName() const
{
    return gridFontName;
}

// Points become pixels at the device's vertical logical DPI: 9 points at 96 DPI give 9 × 96 / 72 =
// 12 pixels. One pixel is the smallest size.
QFont CParameterCtrl::CreateGridFont(const QPaintDevice& dc, const QString& faceName, int points, bool bold)
{
    QFont font(faceName.left(maxFaceNameLength));
    font.setPixelSize(std::max(1, int(std::lround(points * dc.logicalDpiY() / 72.0))));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

int CParameterCtrl::ScrollPosition() const
{
    return scrollBar ? scrollBar->value() : 0;
}

QWidget* CParameterCtrl::EditorWidget() const
{
    // An editor whose signals are blocked is reported as none, which matches eventFilter ignoring
    // that editor's focus loss.
    return editorWidget && !editorWidget->signalsBlocked() ? editorWidget.data() : nullptr;
}

GridGeometry::Layout CParameterCtrl::CurrentLayout() const
{
    return GridGeometry::LayoutFor(clientRect, panelHeight, nameWidth);
}

std::unique_ptr<CInplaceLineEditor> CParameterCtrl::OpenLineEditor(const GridRect& rect, EditorFont font,
                                                                   const QString& text)
{
    auto* edit = new QLineEdit(this);
    edit->setGeometry(rect.ToQRect());
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignCenter);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setFont(EditorFontFor(font, *edit));
    edit->setPalette(EditorPalette());
    edit->setAutoFillBackground(true);
    edit->setText(text);
    edit->setValidator(new CFitWidthValidator(edit));
    // All the text is selected, so the first key typed replaces the old value.
    edit->selectAll();
    edit->installEventFilter(this);
    // textEdited fires only for user edits, not for setText, so the text that ReplaceText puts
    // back after filtering triggers no further update.
    connect(edit, &QLineEdit::textEdited, this, &CParameterCtrl::OnEditorUpdate);
    edit->show();
    edit->raise();
    // Asked before the editor takes the focus, so it still sees where the focus was before
    // editing.
    QWidget* focusBack = FocusBeforeEditing(*this);
    edit->setFocus(Qt::OtherFocusReason);
    editorWidget = edit;
    return std::make_unique<CGridLineEditor>(edit, focusBack);
}

std::unique_ptr<CInplaceListEditor> CParameterCtrl::OpenListEditor(const GridRect& rect, const QStringList& items,
                                                                   int selected)
{
    auto* list = new CGridListBox(this);
    list->setGeometry(rect.ToQRect());
    list->setFont(EditorFontFor(EditorFont::List, *list));
    list->setPalette(EditorPalette());
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(false);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setContextMenuPolicy(Qt::NoContextMenu);
    list->addItems(items);
    // With fewer items than maxVisibleEntries, the items share the whole height; e.g. 3 items in a
    // 90-pixel inner box get 30 pixels each.
    list->FitEntries(std::min<int>(int(items.size()), CParameterItemList::maxVisibleEntries));
    if (selected >= 0 && selected < list->count()) {
        list->setCurrentRow(selected);
        list->scrollToItem(list->item(selected));
    }
    list->installEventFilter(this);
    // Connected only now: the pre-selection above is not the user's choice.
    connect(list, &QListWidget::itemSelectionChanged, this, &CParameterCtrl::OnListSelChange);
    // Picking the item that is already selected closes the list as well.
    connect(list, &QListWidget::itemClicked, this, &CParameterCtrl::OnListSelChange);
    list->show();
    list->raise();
    QWidget* focusBack = FocusBeforeEditing(*this);
    list->setFocus(Qt::OtherFocusReason);
    editorWidget = list;
    return std::make_unique<CGridListEditor>(list, focusBack);
}

void CParameterCtrl::CommitEdit()
{
    // Without an open edit, nothing is ended and nothing is emitted.
    if (!IsEditing())
        return;
    currentRow->EndEdit();
    emit parameterChanged();
}

void CParameterCtrl::paintEvent(QPaintEvent*)
{
    // Refreshed on every paint, so the layout and row height follow the current size and the
    // font's pixel size on this device.
    clientRect = {0, 0, width(), height()};
    MeasureRowHeight();
    EnsureScrollBar();
    // Drawn at the screen's own pixel density, so text stays sharp on
    // high-density screens; all coordinates stay in logical pixels.
    const qreal ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_RGB32);
    if (image.isNull())
        return;
    image.setDevicePixelRatio(ratio);
    PaintGrid(image);
    // A disabled grid is painted as usual and then passed through ConvertToGrey as a finished
    // image.
    if (!isEnabled())
        ConvertToGrey(image);
    QPainter(this).drawImage(0, 0, image);
}

void CParameterCtrl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    EnsureScrollBar();
}

void CParameterCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    clientRect = {0, 0, width(), height()};
    // The bar follows the new layout, and the range is recomputed for the new page size while the
    // position is kept; setValue pulls that position back inside a smaller range.
    if (scrollBar) {
        scrollBar->setGeometry(CurrentLayout().scrollBar.ToQRect());
        SetScrollRange(scrollBar->value());
    }
}

void CParameterCtrl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void CParameterCtrl::mousePressEvent(QMouseEvent* event)
{
    // Only the left and right buttons select, and a right click acts like a left click.
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Accepted even while the grid is disabled, so the press does not travel on to the parent
    // widgets.
    event->accept();
    if (!isEnabled())
        return;
    // The open edit ends before the hit test, so a click that opens another row's editor never
    // finds one still open.
    CommitEdit();
    const QPoint at = event->position().toPoint();
    const GridGeometry::ClickResult hit = GridGeometry::Click(groups, ScrollPosition(), at.x(), at.y(), nameWidth);
    // The next paint would make the hit row current; doing it now keeps the
    // commit paths right even if a focus change comes before that paint.
    if (hit.selected)
        currentRow = hit.selected;
    if (hit.toEdit)
        hit.toEdit->BeginEdit(nameWidth + 1, *this);
    update();
}

void CParameterCtrl::wheelEvent(QWheelEvent* event)
{
    OnWheel(*event);
}

void CParameterCtrl::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // There is no cancel: Escape commits like Enter.
        CommitEdit();
        update();
        event->accept();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool CParameterCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // Wheel turns over the scroll bar take the grid's one-row-per-notice path and are consumed, so
    // the bar's own wheel handling never runs.
    if (watched == scrollBar && event->type() == QEvent::Wheel) {
        OnWheel(*static_cast<QWheelEvent*>(event));
        return true;
    }
    // Focus leaving the editor commits the edit; the event is still passed on, so the editor
    // handles the focus change too.
    if (watched == editorWidget && event->type() == QEvent::FocusOut && !editorWidget->signalsBlocked())
        CommitEdit();
    return QWidget::eventFilter(watched, event);
}

void CParameterCtrl::EnsureScrollBar()
{
    if (scrollBar)
        return;
    // The size and row height are measured first, because the bar's geometry and range depend on
    // both.
    clientRect = {0, 0, width(), height()};
    MeasureRowHeight();
    scrollBar = new QScrollBar(Qt::Vertical, this);
    scrollBar->setObjectName(QStringLiteral("ParameterScrollBar"));
    scrollBar->setGeometry(CurrentLayout().scrollBar.ToQRect());
    scrollBar->setFocusPolicy(Qt::NoFocus);
    scrollBar->installEventFilter(this);
    connect(scrollBar, &QScrollBar::actionTriggered, this, &CParameterCtrl::OnScrollAction);
    connect(scrollBar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    scrollBar->show();
    UpdateScrollRange();
}

void CParameterCtrl::MeasureRowHeight()
{
    // A row is as tall as the bold grid font plus 6 pixels; e.g. metrics reporting 15 pixels give
    // rows of 21.
    rowHeight = QFontMetrics(CreateGridFont(*this, gridFontName, fontSize, true)).height() + 6;
}

void CParameterCtrl::SetScrollRange(int position)
{
    if (!scrollBar)
        return;
    const int32_t page = GridGeometry::Page(CurrentLayout(), rowHeight);
    scrollBar->setRange(0, GridGeometry::ScrollLimit(GridGeometry::TotalRows(groups), page));
    scrollBar->setPageStep(page);
    // Scroll units are rows: a single step moves one row, and a page is the number of whole rows
    // the list area shows.
    scrollBar->setSingleStep(1);
    scrollBar->setValue(position);
}

void CParameterCtrl::OnScrollAction()
{
    // The bar applies the new position right after this: an open editor is
    // committed first, at the place it was opened.
    CommitEdit();
    update();
}

void CParameterCtrl::OnWheel(QWheelEvent& event)
{
    event.accept();
    // During an edit, the wheel goes to the edited row and the grid stays where it is.
    if (IsEditing()) {
        currentRow->ForwardMouseWheel(event);
        return;
    }
    if (!scrollBar)
        return;
    // From position 5, a negative delta such as -120 gives 6 and a positive or zero one gives 4,
    // within the bar's maximum.
    const int next = GridGeometry::WheelPosition(scrollBar->value(), event.angleDelta().y(), scrollBar->maximum());
    CommitEdit();
    scrollBar->setValue(next);
    update();
}

void CParameterCtrl::OnEditorUpdate()
{
    if (IsEditing())
        currentRow->OnEditUpdate();
}

void CParameterCtrl::OnListSelChange()
{
    // Returns when no edit is open, e.g. for a signal that arrives after the edit has already been
    // committed.
    if (!IsEditing())
        return;
    // The row takes the picked item first; the commit then ends the edit and emits
    // parameterChanged.
    currentRow->OnSelChange();
    CommitEdit();
}

bool CParameterCtrl::IsEditing() const
{
    // Both are needed: a current row alone does not mean an edit is open.
    return currentRow && (currentRow->flags & CParameterItem::ROW_EDITING);
}

QFont CParameterCtrl::EditorFontFor(EditorFont font, const QWidget& editor) const
{
    // One font is cached per editor kind, created against the first editor widget that asks for
    // it; later editors get the same font even if their DPI differs.
    std::optional<QFont>& slot = EditorFonts().at(size_t(font));
    if (!slot) {
        static const bool releaseRegistered = [] {
            qAddPostRoutine(ReleaseEditorFonts);
            return true;
        }();
        (void)releaseRegistered;
        slot = CreateGridFont(editor, GetFontName(), fontSize, true);
    }
    return *slot;
}

QPalette CParameterCtrl::EditorPalette() const
{
    // Editors show the edit background and the text colour that PaintGrid uses for changed values;
    // selections use the grid's selection colours.
    QPalette colours = palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window})
        colours.setColor(role, ColorFromColorRef(editBackColor));
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText})
        colours.setColor(role, ColorFromColorRef(changedTextColor));
    colours.setColor(QPalette::Highlight, ColorFromColorRef(selectedBackColor));
    colours.setColor(QPalette::HighlightedText, ColorFromColorRef(selectedTextColor));
    return colours;
}

void CParameterCtrl::PaintGrid(QImage& image)
{
    using GridGeometry::indentWidth;
    QPainter painter(&image);
    CPainterTextSurface surface(painter);
    const QFont bold = CreateGridFont(*this, gridFontName, fontSize, true);
    const QFont normal = CreateGridFont(*this, gridFontName, fontSize, false);
    const QPen gridPen(ColorFromColorRef(gridLineColor), 1);
    const GridGeometry::Layout layout = CurrentLayout();
    const GridRect& list = layout.list;
    const int32_t divider = layout.divider;

    // What the list and the panel leave uncovered is the frame.
    painter.fillRect(clientRect.ToQRect(), ColorFromColorRef(frameColor));
    painter.fillRect(list.ToQRect(), ColorFromColorRef(listBackColor));
    painter.setPen(gridPen);
    // The divider is drawn down the whole list first. Group rows paint over it, while parameter
    // rows leave its column uncovered, because the name cell ends before it and the value cell
    // starts after it.
    painter.drawLine(divider, list.top, divider, list.bottom - 1);

    for (const GridGeometry::PlacedRow& placed : GridGeometry::PlaceRows(groups, list, rowHeight, ScrollPosition())) {
        CParameterItem& row = *placed.row;
        const int32_t y = placed.y;
        // The selected row found while painting becomes current, so the panel follows the
        // selection. A selected row scrolled out of view is not placed, and currentRow then keeps
        // its last value.
        if (row.flags & CParameterItem::ROW_SELECTED)
            currentRow = &row;
        if (placed.isGroup) {
            painter.fillRect(GridRect{list.left, y, list.right, y + rowHeight}.ToQRect(),
                             ColorFromColorRef(groupBackColor));
            painter.setFont(bold);
            painter.setPen(ColorFromColorRef(groupTextColor));
            row.DrawName(surface, Shrunk(row.rect, 4, 3));
            continue;
        }
        painter.fillRect(GridRect{list.left, y, list.left + indentWidth, y + rowHeight}.ToQRect(),
                         ColorFromColorRef(groupBackColor));
        painter.setPen(gridPen);
        painter.drawLine(list.left + indentWidth, y, list.right - 1, y);
        // Every parameter row draws its top line; only the last child adds a bottom line, since
        // group rows draw no lines.
        if (placed.lastInGroup)
            painter.drawLine(list.left + indentWidth, y + rowHeight - 1, list.right - 1, y + rowHeight - 1);

        const bool disabled = row.flags & CParameterItem::ROW_DISABLED;
        // The cell lies between the two lines: with y = 40 and rowHeight 21, it covers pixel rows
        // 41 to 59.
        const GridRect nameCell{list.left + indentWidth, y + 1, divider, y + rowHeight - 1};
        uint32_t nameColour = rowTextColor;
        // For the name cell, selection takes precedence over disabled; the value cell ignores
        // selection.
        if (row.flags & CParameterItem::ROW_SELECTED) {
            painter.fillRect(nameCell.ToQRect(), ColorFromColorRef(selectedBackColor));
            nameColour = selectedTextColor;
        } else if (disabled) {
            painter.fillRect(nameCell.ToQRect(), ColorFromColorRef(disabledBackColor));
            nameColour = disabledTextColor;
        }
        painter.setFont(normal);
        painter.setPen(ColorFromColorRef(nameColour));
        row.DrawName(surface, Shrunk(nameCell, 4, 2));

        const GridRect valueCell{divider + 1, y + 1, list.right, y + rowHeight - 1};
        uint32_t valueColour = rowTextColor;
        if (disabled) {
            painter.fillRect(valueCell.ToQRect(), ColorFromColorRef(disabledBackColor));
            valueColour = disabledTextColor;
        } else if (row.IsChanged()) {
            // Bold applies only to this value, because the next row's name sets the normal font
            // again.
            painter.setFont(bold);
            valueColour = changedTextColor;
        }
        painter.setPen(ColorFromColorRef(valueColour));
        row.DrawValue(surface, Shrunk(valueCell, 4, 2));
    }

    if (panelHeight > 0) {
        GridRect panel = layout.panel;
        painter.fillRect(panel.ToQRect(), ColorFromColorRef(panelBackColor));
        panel = Shrunk(panel, 3, 3);
        painter.setPen(gridPen);
        painter.setBrush(ColorFromColorRef(panelBackColor));
        // One pixel smaller in each direction, because an outline stroked with a one-pixel pen
        // reaches one pixel past the rectangle's width and height.
        painter.drawRoundedRect(QRect(panel.left, panel.top, panel.Width() - 1, panel.Height() - 1), 2, 2);
        panel = Shrunk(panel, 4, 2);
        painter.setFont(bold);
        painter.setPen(ColorFromColorRef(panelTextColor));
        if (currentRow) {
            surface.DrawLine(panel, currentRow->name, CTextSurface::Align::Left);
            panel.top += rowHeight;
            painter.setFont(normal);
            currentRow->DrawDescription(surface, panel);
        } else {
            surface.DrawLine(panel, title, CTextSurface::Align::Left);
        }
    }
}
