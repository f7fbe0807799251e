#include "ui/traffic/TrafficTableView.h"

#include "ui/controls/SteadyScrollBar.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

TrafficTableView::TrafficTableView(QWidget* parent) : QTableView(parent)
{
    // Every row one line of the same height: the view never measures rows,
    // and a scroll is a whole number of rows.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new SteadyScrollBar(Qt::Horizontal, this));
    // Every layout of the table raises the boxes that hold its scroll bars,
    // which repaints them and whatever lies under them; the bars fill their
    // boxes and paint every pixel, so nothing under them needs painting.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        if (QWidget* box = bar->parentWidget(); box && box != this)
            box->setAttribute(Qt::WA_OpaquePaintEvent);
    // The rows paint their own background; only what lies below the last
    // row is filled here, instead of the whole exposed area first.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setWordWrap(false);
    setShowGrid(false);
}

int TrafficTableView::RowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void TrafficTableView::setModel(QAbstractItemModel* model)
{
    if (QAbstractItemModel* old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QTableView::setModel(model);
    fullLayout_ = true;
    if (!model)
        return;
    connect(model, &QAbstractItemModel::rowsInserted, this, &TrafficTableView::RowsInserted);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this] { offsetBeforeRemoval_ = verticalHeader()->offset(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TrafficTableView::RowsRemoved);
    const auto layOutAll = [this] { fullLayout_ = true; };
    connect(model, &QAbstractItemModel::modelReset, this, layOutAll);
    connect(model, &QAbstractItemModel::layoutChanged, this, layOutAll);
    connect(model, &QAbstractItemModel::rowsMoved, this, layOutAll);
    connect(model, &QAbstractItemModel::columnsInserted, this, layOutAll);
    connect(model, &QAbstractItemModel::columnsRemoved, this, layOutAll);
    connect(model, &QAbstractItemModel::columnsMoved, this, layOutAll);
}

void TrafficTableView::RowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    if (last + 1 != model()->rowCount()) {
        fullLayout_ = true;
        return;
    }
    if (firstNewRow_ < 0)
        firstNewRow_ = first;
}

void TrafficTableView::RowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    if (first != 0 || fullLayout_) {
        fullLayout_ = true;
        return;
    }
    const int removed = last + 1;
    if (firstNewRow_ >= 0)
        firstNewRow_ = std::max(0, firstNewRow_ - removed);
    // Every row on screen now has a smaller number at the same place, so
    // it is shown `removed` rows higher: its pixels move there at once.
    if (isVisible())
        viewport()->scroll(0, offsetBeforeRemoval_ - verticalHeader()->offset() - removed * RowHeight());
}

void TrafficTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    const int rows = model() ? model()->rowCount() : 0;
    const int below = rows > 0 ? rowViewportPosition(rows - 1) + RowHeight() : 0;
    QRect empty = viewport()->rect();
    empty.setTop(std::max(0, below));
    const int right = horizontalHeader()->length() - horizontalHeader()->offset();
    QRegion unpainted = QRegion(empty) + QRect(right, 0, std::max(0, viewport()->width() - right), below);
    unpainted &= event->region();
    if (!unpainted.isEmpty()) {
        QPainter painter(viewport());
        for (const QRect& part : unpainted)
            painter.fillRect(part, palette().brush(QPalette::Base));
    }
}

void TrafficTableView::doItemsLayout()
{
    const bool full = fullLayout_ || firstNewRow_ < 0 || !isVisible();
    const int firstNew = firstNewRow_;
    fullLayout_ = false;
    firstNewRow_ = -1;
    if (full) {
        QTableView::doItemsLayout();
        return;
    }
    // What the base class does, without repainting every row. Laying out
    // may move the rows (at the bottom the last row is aligned with the
    // bottom edge, elsewhere the top row with the top edge); their pixels
    // move with them.
    const int offset = verticalHeader()->offset();
    updateGeometries();
    if (const int shift = offset - verticalHeader()->offset(); shift != 0)
        viewport()->scroll(0, shift);
    if (!verticalHeader()->updatesEnabled())
        verticalHeader()->setUpdatesEnabled(true);
    const int top = rowViewportPosition(firstNew);
    if (top < viewport()->height())
        viewport()->update(0, std::max(0, top), viewport()->width(), viewport()->height());
}
