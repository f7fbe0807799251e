/*
 * Draws row texts into grid rectangles with a painter and skips empty rectangles; single lines go
 * at the top, left-aligned or centred, and wrapped texts break at words.
 */
#include "params/PainterTextSurface.h"

#include <QPainter>

void CPainterTextSurface::DrawLine(const GridRect& rect, const QString& text, Align align)
{
    if (rect.IsEmpty())
        return;
    // A line too wide for the rectangle is cut at the right with an ellipsis.
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, rect.Width());
    const int horizontal = align == Align::Left ? Qt::AlignLeft : Qt::AlignHCenter;
    painter.drawText(rect.ToQRect(), horizontal | Qt::AlignTop | Qt::TextSingleLine, shown);
}

void CPainterTextSurface::DrawWrapped(const GridRect& rect, const QString& text)
{
    if (rect.IsEmpty())
        return;
    painter.drawText(rect.ToQRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}
