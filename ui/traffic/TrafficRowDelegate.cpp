/*
 * Paints each cell without the style's item layout: the selection highlight or the model's
 * background colour first, then the display text drawn through CellText in the model's font or the
 * option's, inside a small side margin.
 */
#include "ui/traffic/TrafficRowDelegate.h"

#include <QPainter>

namespace {

constexpr int kTextMargin = 3;

}  // namespace

void TrafficRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QVariant background = index.data(Qt::BackgroundRole);
    if (selected)
        painter->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
    else if (background.canConvert<QColor>())
        painter->fillRect(option.rect, background.value<QColor>());

    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    const QVariant font = index.data(Qt::FontRole);
    // The pen change is undone by restore so it does not carry into the next cell painted with
    // this painter.
    painter->save();
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect area = option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    text_.Draw(*painter, font.canConvert<QFont>() ? font.value<QFont>() : option.font, area, alignment, text);
    painter->restore();
}
