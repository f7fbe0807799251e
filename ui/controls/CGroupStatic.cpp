/*
 * Paints a group frame and its title into a transparent offscreen image and draws that image in
 * paintEvent. A layout helper places the frame line and the title box from the widget size and the
 * measured title text. The title box is filled with fillColor before the text is drawn, so the
 * frame line does not run through the title. The owner sets the colours and the title through
 * public fields and then repaints.
 */
#include "ui/controls/CGroupStatic.h"

#include <QPainter>
#include <QPalette>

#include "ui/controls/ControlFonts.h"
#include "ui/controls/ControlGeometry.h"
#include "ui/controls/ControlPainting.h"

namespace {
constexpr int kTitlePoints = 11;
constexpr int kTitleWeight = 700;
constexpr qreal kFrameWidth = 2.0;
constexpr qreal kCornerRadius = 3.5;  // corner ellipses of 7 x 7 pixels
}  // namespace

CGroupStatic::CGroupStatic(QWidget* parent) : QWidget(parent), fillColor(palette().color(QPalette::Button))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CGroupStatic::SetTitle(const QString& text)
{
    title = text;
}

QImage CGroupStatic::PaintImage(qreal devicePixelRatio) const
{
    QImage image = MakeOffscreenImage(size(), devicePixelRatio, Qt::transparent);
    QPainter painter(&image);
    // The title font is 11 points at weight 700, built with the widget's vertical logical DPI.
    const QFont font = ControlFont(kTitlePoints, kTitleWeight, logicalDpiY(), FontQuality::Default);
    const QString text = NormalizeLineBreaks(title);
    const GroupFrameLayout layout = LayoutGroupFrame(size(), MeasureTextBlock(QFontMetrics(font), text));

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(frameColor, kFrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(layout.frameLine, kCornerRadius, kCornerRadius);

    if (!layout.titleBox.isEmpty()) {
        painter.fillRect(layout.titleBox, fillColor);
        painter.setFont(font);
        painter.setPen(titleColor);
        painter.drawText(layout.titleBox, Qt::AlignCenter, text);
    }
    painter.end();
    return image;
}

void CGroupStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, PaintImage(devicePixelRatioF()));
}
