/*
 * Paints one line of text itself. SetText repaints only when the text changed, the size hints fix
 * the height to one text line plus padding, and paintEvent elides the text to the width.
 */
#include "ui/controls/StatusLine.h"

#include <QPainter>

namespace {

constexpr int kVerticalPadding = 2;

}  // namespace

StatusLine::StatusLine(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(true);
}

void StatusLine::SetText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    update();
}

QSize StatusLine::sizeHint() const
{
    return {fontMetrics().averageCharWidth() * 40, fontMetrics().height() + 2 * kVerticalPadding};
}

QSize StatusLine::minimumSizeHint() const
{
    // A zero minimum width lets layouts shrink the line at will; the text is elided instead.
    return {0, sizeHint().height()};
}

void StatusLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text_, Qt::ElideRight, width()));
}
