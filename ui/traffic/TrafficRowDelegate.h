#pragma once

#include <QStyledItemDelegate>

// Paints a monitor cell as plain text on its row's colour. The table shows
// one line of text per cell and is repainted several times a second, so it
// skips the style's item layout and text layout.
class TrafficRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
