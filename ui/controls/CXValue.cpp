/*
 * Paints a value row into an offscreen image: a title, a large value shown as either text or an
 * icon, and a suffix. The value text and the icon replace each other. SetValue clears the icon and
 * SetIcon clears the text, so only one of them is drawn. PaintImage measures the suffix, lets
 * LayoutValueRow place all parts, and draws each text bottom-right in its rectangle.
 */
#include "ui/controls/CXValue.h"

#include <QPainter>

#include "ui/controls/ControlFonts.h"
#include "ui/controls/ControlGeometry.h"
#include "ui/controls/ControlPainting.h"

namespace {
constexpr int kTextWeight = 700;
constexpr Qt::Alignment kBottomRight = Qt::AlignRight | Qt::AlignBottom;
}  // namespace

CXValue::CXValue(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CXValue::SetTitle(const QString& text, bool redraw)
{
    if (ReplaceIfDifferent(title, text) && redraw) {
        update();
    }
}

void CXValue::SetValue(const QString& text, bool redraw)
{
    // An unchanged text returns early, so a shown icon stays.
    if (!ReplaceIfDifferent(value, text)) {
        return;
    }
    // Clearing the icon makes PaintImage draw the text again.
    icon = QIcon();
    iconWidth = 0;
    iconHeight = 0;
    if (redraw) {
        update();
    }
}

int CXValue::SetIcon(const QIcon& newIcon)
{
    // Icons are compared by their cache key, so another copy of the shown icon counts as the same
    // one.
    if (newIcon.cacheKey() == icon.cacheKey()) {
        return 0;
    }
    const QSize size = IconNaturalSize(newIcon);
    icon = newIcon;
    iconWidth = size.width();
    iconHeight = size.height();
    // Because the text is cleared, a later SetValue with the text that was shown before counts as
    // a change and brings it back.
    value.clear();
    // Unlike the other setters, SetIcon always repaints.
    update();
    return 1;
}

void CXValue::SetSuffix(const QString& text, bool redraw)
{
    if (ReplaceIfDifferent(suffix, text) && redraw) {
        update();
    }
}

QImage CXValue::PaintImage(qreal devicePixelRatio) const
{
    QImage image = MakeOffscreenImage(size(), devicePixelRatio, fillColor);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int dpi = logicalDpiY();
    const QFont titleFont = ControlFont(titleSize, kTextWeight, dpi);
    const QFont valueFont = ControlFont(valueSize, kTextWeight, dpi);
    const QFont suffixFont = ControlFont(suffixSize, kTextWeight, dpi);

    const bool hasIcon = !icon.isNull() && iconWidth > 0 && iconHeight > 0;
    const ValueRowLayout layout = LayoutValueRow(size(), MeasureSingleLine(QFontMetrics(suffixFont), suffix),
                                                 hasIcon ? QSize(iconWidth, iconHeight) : QSize());

    const auto drawText = [&painter](const QRect& box, const QFont& font, const QColor& color, const QString& text) {
        if (text.isEmpty()) {
            return;
        }
        painter.setFont(font);
        painter.setPen(color);
        // Each text is aligned to the bottom-right corner of its own rectangle, so the title ends
        // at the middle and the suffix at the right edge.
        painter.drawText(box, kBottomRight | Qt::TextSingleLine, text);
    };
    drawText(layout.titleRect, titleFont, titleColor, title);
    drawText(layout.suffixRect, suffixFont, suffixColor, suffix);
    // The icon and the value text are never drawn together.
    if (hasIcon) {
        DrawIcon(painter, icon, layout.iconRect);
    } else {
        drawText(layout.valueRect, valueFont, valueColor, value);
    }
    painter.end();
    return image;
}

void CXValue::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, PaintImage(devicePixelRatioF()));
}
