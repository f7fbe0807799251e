#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

// Alignment codes of label texts, as the owners set them.
enum TextAlignCode : int {
    LABEL_ALIGN_LEFT = 0,
    LABEL_ALIGN_CENTER = 1,
    LABEL_ALIGN_RIGHT = 2,
    LABEL_ALIGN_TOP = 3,
    LABEL_ALIGN_MIDDLE = 4,
    LABEL_ALIGN_BOTTOM = 5,
};

// Captions come from language files and may carry "\r\n" or "\r" breaks;
// the painters only know "\n".
QString NormalizeLineBreaks(const QString& text);

// Size of a text block without automatic wrapping (each line break starts a new
// line); an empty text measures 0 x 0.
QSize MeasureTextBlock(const QFontMetrics& metrics, const QString& text);

// Width of a text drawn as a single line (line breaks shown as spaces).
int MeasureSingleLine(const QFontMetrics& metrics, const QString& text);

// Where a button puts its icon and its caption inside `area` (the button shrunk
// by 3 pixels); without an icon the caption gets the whole area.
struct ButtonLayout
{
    QRect iconRect;
    QRect captionRect;
};
ButtonLayout LayoutButton(const QRect& area, const QSize& iconSize);

// A block of `textSize` centred on the centre of `area`; it may stick out of an
// area that is too small.
QRect CentreBlock(const QRect& area, const QSize& textSize);

// The box of a label text within its share of the label: no larger than the
// share or the text, placed by the alignment codes above.
QRect PlaceTextBox(const QRect& share, const QSize& textSize, int alignH, int alignV);

// The caption's share of a label's width: all of it, or the left half while a
// value is shown.
int LabelCaptionShare(int width, bool hasValue);

// A value row: title ending at the middle, suffix at the right edge, the value
// (text or icon) between them; everything sits on the bottom edge.
struct ValueRowLayout
{
    QRect titleRect;
    QRect valueRect;
    QRect suffixRect;
    QRect iconRect;
};
ValueRowLayout LayoutValueRow(const QSize& area, int suffixWidth, const QSize& iconSize);

// A group frame: the line (centred on `frameLine`, drawn 2 pixels wide) starts
// half a title height down so that the title sits on it, inside `titleBox`.
struct GroupFrameLayout
{
    QRectF frameLine;
    QRect titleBox;
};
GroupFrameLayout LayoutGroupFrame(const QSize& area, const QSize& titleSize);
