/*
 * Paints a label made of a caption and an optional value into an offscreen image.
 * LabelCaptionShare splits the width between the two texts. DrawLabelText then normalises line
 * breaks, measures each text, places it with PlaceTextBox using its own alignment codes, and draws
 * it in its own font and colour.
 */
#include "ui/controls/CXLabel.h"

#include <QPainter>

#include "ui/controls/ControlFonts.h"
#include "ui/controls/ControlPainting.h"

namespace {

constexpr int kCaptionWeight = 700;
constexpr int kValueWeight = 800;

// The vertical codes and any unknown value fall back to left alignment.
Qt::Alignment HorizontalFlag(int alignH)
{
    switch (alignH) {
    case LABEL_ALIGN_CENTER:
        return Qt::AlignHCenter;
    case LABEL_ALIGN_RIGHT:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

// Draws one text of the label in its share, placed by the alignment codes.
void DrawLabelText(QPainter& painter, const QRect& share, const QString& rawText, const QFont& font,
                   const QColor& color, int alignH, int alignV)
{
    const QString text = NormalizeLineBreaks(rawText);
    const QRect box = PlaceTextBox(share, MeasureTextBlock(QFontMetrics(font), text), alignH, alignV);
    painter.setFont(font);
    painter.setPen(color);
    // The vertical position is already set by the box, so only the horizontal flag is needed,
    // together with AlignTop.
    painter.drawText(box, HorizontalFlag(alignH) | Qt::AlignTop, text);
}

}  // namespace

CXLabel::CXLabel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CXLabel::SetCaption(const QString& text, bool redraw)
{
    // The label repaints only when the caption actually changed and redraw was asked for.
    if (ReplaceIfDifferent(caption, text) && redraw) {
        update();
    }
}

void CXLabel::SetValue(const QString& text, bool redraw)
{
    if (ReplaceIfDifferent(value, text) && redraw) {
        update();
    }
}

QImage CXLabel::PaintImage(qreal devicePixelRatio) const
{
    QImage image = MakeOffscreenImage(size(), devicePixelRatio, fillColor);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // For example, a 200-pixel label with a value gives the caption 0–99 and the value 100–199. At
    // 201 pixels the value gets the extra pixel.
    const int share = LabelCaptionShare(width(), !value.isEmpty());
    // An empty caption is skipped, but while a value is shown the left half stays empty.
    if (!caption.isEmpty()) {
        DrawLabelText(painter, QRect(0, 0, share, height()), caption,
                      ControlFont(captionSize, kCaptionWeight, logicalDpiY()), captionColor, captionAlignH,
                      captionAlignV);
    }
    if (!value.isEmpty()) {
        DrawLabelText(painter, QRect(share, 0, width() - share, height()), value,
                      ControlFont(valueSize, kValueWeight, logicalDpiY()), valueColor, valueAlignH, valueAlignV);
    }
    painter.end();
    return image;
}

void CXLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, PaintImage(devicePixelRatioF()));
}
