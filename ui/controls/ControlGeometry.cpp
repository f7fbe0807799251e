/*
 * Holds the pure layout arithmetic the controls share: text normalising and measuring, and placing
 * rectangles for button icons and captions, label shares, value rows and group frames. Each
 * function takes sizes and returns rectangles without painting, so the painters only draw into
 * what these return.
 */
#include "ui/controls/ControlGeometry.h"

#include <algorithm>

QString NormalizeLineBreaks(const QString& text)
{
    QString result = text;
    // "\r\n" is replaced before a lone "\r", so a Windows line break becomes one break, not two.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

QSize MeasureTextBlock(const QFontMetrics& metrics, const QString& text)
{
    if (text.isEmpty()) {
        return {0, 0};
    }
    // With an empty rectangle and no wrap flag, the measured size is the text's natural extent.
    return metrics.boundingRect(QRect(), Qt::AlignLeft | Qt::TextExpandTabs, text).size();
}

int MeasureSingleLine(const QFontMetrics& metrics, const QString& text)
{
    if (text.isEmpty()) {
        return 0;
    }
    return metrics.boundingRect(QRect(), Qt::TextSingleLine, text).width();
}

ButtonLayout LayoutButton(const QRect& area, const QSize& iconSize)
{
    if (iconSize.isEmpty()) {
        return {QRect(), area};
    }
    // b is the vertical margin that centres the icon, and x uses the same margin sideways but
    // never less than 10. For a 94 x 24 area at (3, 3) with a 16 x 16 icon: b = 4, x = 10, and the
    // icon sits at (13, 7). The caption then runs from 39 to 87, 48 pixels wide.
    const int b = (area.height() - iconSize.height()) / 2;
    const int x = std::max(b, 10);
    const QRect iconRect(area.left() + x, area.top() + b, iconSize.width(), iconSize.height());
    const int captionLeft = area.left() + 2 * x + iconSize.width();
    const int captionRight = area.left() + area.width() - x;  // exclusive
    return {iconRect, QRect(captionLeft, area.top(), captionRight - captionLeft, area.height())};
}

QRect CentreBlock(const QRect& area, const QSize& textSize)
{
    // A text larger than the area gives negative offsets, so the block sticks out evenly on both
    // sides.
    const int left = area.left() + (area.width() - textSize.width()) / 2;
    const int top = area.top() + (area.height() - textSize.height()) / 2;
    return {left, top, textSize.width(), textSize.height()};
}

QRect PlaceTextBox(const QRect& share, const QSize& textSize, int alignH, int alignV)
{
    // The box is clamped to the share, so a long text cannot reach into the other half of a label.
    const int width = std::min(share.width(), textSize.width());
    const int height = std::min(share.height(), textSize.height());
    int left = share.left();
    if (alignH == LABEL_ALIGN_CENTER) {
        left += (share.width() - width) / 2;
    } else if (alignH == LABEL_ALIGN_RIGHT) {
        left += share.width() - width;
    }
    int top = share.top();
    if (alignV == LABEL_ALIGN_MIDDLE) {
        top += (share.height() - height) / 2;
    } else if (alignV == LABEL_ALIGN_BOTTOM) {
        top += share.height() - height;
    }
    return {left, top, width, height};
}

int LabelCaptionShare(int width, bool hasValue)
{
    // An odd width gives the extra pixel to the value, because of integer division.
    return hasValue ? width / 2 : width;
}

ValueRowLayout LayoutValueRow(const QSize& area, int suffixWidth, const QSize& iconSize)
{
    const int width = area.width();
    const int height = area.height();
    const int middle = width / 2;
    // A suffix wider than the row makes suffixLeft negative, and the value rectangle's width is
    // then clamped to zero.
    const int suffixLeft = width - suffixWidth;
    ValueRowLayout layout;
    layout.titleRect = QRect(0, 0, middle, height);
    layout.suffixRect = QRect(suffixLeft, 0, suffixWidth, height);
    layout.valueRect = QRect(middle, 0, std::max(0, suffixLeft - middle), height);
    if (!iconSize.isEmpty()) {
        // The icon is centred across the value rectangle and sits on the bottom edge. For example,
        // width 300 with a 40-pixel suffix gives a value span of 150–259, and a 32-pixel icon
        // starts at x = 150 + 39 = 189.
        layout.iconRect = QRect(middle + (layout.valueRect.width() - iconSize.width()) / 2, height - iconSize.height(),
                                iconSize.width(), iconSize.height());
    }
    return layout;
}

GroupFrameLayout LayoutGroupFrame(const QSize& area, const QSize& titleSize)
{
    const int h = titleSize.height();
    const int top = h / 2;
    GroupFrameLayout layout;
    layout.frameLine = QRectF(1.0, top, area.width() - 2.0, area.height() - 1.0 - top);
    // Without a title the frame starts at the top edge and titleBox stays empty.
    if (h > 0) {
        layout.titleBox = QRect(10, 0, 10 + titleSize.width(), h);
    }
    return layout;
}
