#pragma once

#include "ui/traffic/CellText.h"

#include <QStyledItemDelegate>

// Paints a monitor cell as plain text on its row's colour. The table shows
// one line of text per cell and paints every row that comes in, so it skips
// the style's item layout, and plain ASCII cells skip text layout as well.
class TrafficRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    mutable CellText text_;
};
