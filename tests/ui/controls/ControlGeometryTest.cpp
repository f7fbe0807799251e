/*
 * Checks the geometry and colour helpers that the custom controls draw with: point-to-pixel
 * conversion, font setup, colour word packing, greyscale, text measuring, and the rectangle splits
 * for buttons, labels, value rows and group frames. Most tests are tables of inputs with
 * hand-worked expected outputs, so each row pins one rounding or clamping rule. The helpers take
 * plain sizes, rectangles and metrics, so no widget is shown.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include "ui/controls/ColorRef.h"
#include "ui/controls/ControlFonts.h"
#include "ui/controls/ControlGeometry.h"
#include "ui/controls/Greyscale.h"

namespace {

// The cases expect the nearest integer of points × dpi / 72: 10 pt at 96 dpi is 13.33 and gives
// 13, 11 pt is 14.67 and gives 15, and 1 pt at 36 dpi is exactly 0.5 and rounds up to 1.
TEST(PointsToPixels, RoundsLikeAMultiplyDivide)
{
    struct Case
    {
        int points, dpi, pixels;
    };
    const Case cases[] = {
        {9, 96, 12},   {10, 96, 13}, {11, 96, 15}, {14, 96, 19},   {24, 96, 32}, {9, 120, 15},
        {11, 144, 22}, {1, 36, 1},   {7, 96, 9},   {-10, 96, -13}, {0, 96, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PointsToPixels(c.points, c.dpi), c.pixels) << c.points << " pt at " << c.dpi << " dpi";
    }
}

TEST(ControlFont, AsksForVerdanaWithTheWeightAndPixelHeight)
{
    const QFont bold = ControlFont(11, 700, 96);
    EXPECT_EQ(bold.family(), QStringLiteral("Verdana"));
    EXPECT_EQ(bold.pixelSize(), 15);
    EXPECT_EQ(bold.weight(), QFont::Bold);
    EXPECT_TRUE(bold.styleStrategy() & QFont::PreferAntialias);
    EXPECT_EQ(ControlFont(10, 800, 96).weight(), QFont::ExtraBold);
    // Only an explicit FontQuality::Default drops the antialiasing preference that the
    // three-argument call sets.
    EXPECT_EQ(ControlFont(11, 700, 96, FontQuality::Default).styleStrategy(), QFont::PreferDefault);
}

TEST(ColorRef, ReadsBlueGreenRedFromHighToLow)
{
    // The lowest byte is red and the third byte is blue, so 0x009A5C25 gives red 0x25, green 0x5C
    // and blue 0x9A; packing back leaves the top byte zero.
    EXPECT_EQ(ColorFromColorRef(0x009A5C25u), QColor(0x25, 0x5C, 0x9A));
    EXPECT_EQ(ColorFromColorRef(0x00120FDEu), QColor(0xDE, 0x0F, 0x12));
    // The unused top byte never leaks into the colour.
    EXPECT_EQ(ColorFromColorRef(0xFF0F841Eu), QColor(0x1E, 0x84, 0x0F));
    EXPECT_EQ(ColorRefFromColor(QColor(0x12, 0x17, 0x86)), 0x00861712u);
}

TEST(GreyLevel, TruncatesTheWeightedSum)
{
    struct Case
    {
        QRgb colour;
        int grey;
    };
    const Case cases[] = {
        {qRgb(255, 255, 255), 255}, {qRgb(0, 0, 0), 0},         {qRgb(255, 0, 0), 76}, {qRgb(0, 255, 0), 153},
        {qRgb(0, 0, 255), 25},      {qRgb(200, 230, 255), 223}, {qRgb(10, 0, 0), 3},   {qRgb(30, 139, 195), 111},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GreyLevel(c.colour), c.grey) << std::hex << c.colour;
    }
}

TEST(ConvertToGrey, GreysThirtyTwoBitImagesOnly)
{
    QImage colour(2, 1, QImage::Format_ARGB32);
    colour.setPixel(0, 0, qRgba(255, 0, 0, 255));
    colour.setPixel(1, 0, qRgba(0, 0, 255, 255));
    ConvertToGrey(colour);
    // Alpha is kept while all three channels take the grey level, 76 for pure red as in GreyLevel.
    EXPECT_EQ(colour.pixel(0, 0), qRgba(76, 76, 76, 255));
    EXPECT_EQ(colour.pixel(1, 0), qRgba(25, 25, 25, 255));

    QImage narrow(1, 1, QImage::Format_RGB16);
    narrow.fill(QColor(255, 0, 0));
    ConvertToGrey(narrow);
    // A 16-bit image is left as it was, so the red fill reads back unchanged.
    EXPECT_EQ(narrow.pixelColor(0, 0), QColor(255, 0, 0));
}

TEST(NormalizeLineBreaks, TurnsEveryBreakIntoANewline)
{
    EXPECT_EQ(NormalizeLineBreaks(QStringLiteral("a\r\nb\rc\nd")), QStringLiteral("a\nb\nc\nd"));
    EXPECT_EQ(NormalizeLineBreaks(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST(MeasureTextBlock, StacksLinesAndMeasuresEmptyAsNothing)
{
    const QFontMetrics metrics(ControlFont(10, 700, 96));
    EXPECT_EQ(MeasureTextBlock(metrics, QString()), QSize(0, 0));
    const QSize one = MeasureTextBlock(metrics, QStringLiteral("Wide line"));
    const QSize two = MeasureTextBlock(metrics, QStringLiteral("Wide line\nI"));
    // The block is as wide as its widest line, so the short second line adds height but no width.
    EXPECT_EQ(two.width(), one.width());
    EXPECT_GE(two.height(), 2 * metrics.height());
    // On a single line a break is shown as a space.
    EXPECT_EQ(MeasureSingleLine(metrics, QStringLiteral("ab\ncd")),
              MeasureSingleLine(metrics, QStringLiteral("ab cd")));
    // The single line measures 'ab cd' whole, while the block is only as wide as the wider of 'ab'
    // and 'cd'.
    EXPECT_GT(MeasureSingleLine(metrics, QStringLiteral("ab\ncd")),
              MeasureTextBlock(metrics, QStringLiteral("ab\ncd")).width());
    EXPECT_EQ(MeasureSingleLine(metrics, QString()), 0);
}

TEST(LayoutButton, PlacesTheIconAndGivesTheCaptionTheRest)
{
    struct Case
    {
        QRect area;
        QSize icon;
        QRect iconRect;
        QRect captionRect;
    };
    // The margin is the larger of 10 and half the height the icon leaves, and is used above and
    // left of the icon, between icon and caption, and after the caption: height 54 leaves 30,
    // margin 15, icon at 3 + 15 = 18, caption from 18 + 24 + 15 = 57 to 157 − 15, width 85.
    const Case cases[] = {
        // No icon: the caption has the whole area.
        {QRect(3, 3, 154, 30), QSize(), QRect(), QRect(3, 3, 154, 30)},
        // Low button: the icon keeps 10 pixels from the left edge.
        {QRect(3, 3, 154, 30), QSize(24, 24), QRect(13, 6, 24, 24), QRect(47, 3, 100, 30)},
        // Tall button: the vertical margin is larger than 10 and used on the left too.
        {QRect(3, 3, 154, 54), QSize(24, 24), QRect(18, 18, 24, 24), QRect(57, 3, 85, 54)},
        // Odd leftover: the margin is rounded down.
        {QRect(3, 3, 100, 27), QSize(24, 24), QRect(13, 4, 24, 24), QRect(47, 3, 46, 27)},
    };
    for (const Case& c : cases) {
        const ButtonLayout layout = LayoutButton(c.area, c.icon);
        EXPECT_EQ(layout.iconRect, c.iconRect) << c.area.height();
        EXPECT_EQ(layout.captionRect, c.captionRect) << c.area.height();
    }
}

TEST(CentreBlock, CentresEvenWhenTheBlockIsLarger)
{
    // x is 3 + (100 − 40) / 2 = 33 and y is 3 + (30 − 10) / 2 = 13; a wider block gets a negative
    // offset, (20 − 40) / 2 = −10, instead of being clamped.
    EXPECT_EQ(CentreBlock(QRect(3, 3, 100, 30), QSize(40, 10)), QRect(33, 13, 40, 10));
    EXPECT_EQ(CentreBlock(QRect(0, 0, 20, 10), QSize(40, 10)), QRect(-10, 0, 40, 10));
}

TEST(PlaceTextBox, FollowsTheAlignmentCodes)
{
    const QRect share(100, 0, 100, 20);
    const QSize text(30, 12);
    struct Case
    {
        int alignH, alignV;
        QRect box;
    };
    // With the 100 × 20 share at x 100 and a 30 × 12 text, centre gives 100 + 35 = 135, right
    // gives 200 − 30 = 170, middle gives (20 − 12) / 2 = 4 and bottom gives 8.
    const Case cases[] = {
        {LABEL_ALIGN_LEFT, LABEL_ALIGN_TOP, QRect(100, 0, 30, 12)},
        {LABEL_ALIGN_CENTER, LABEL_ALIGN_MIDDLE, QRect(135, 4, 30, 12)},
        {LABEL_ALIGN_RIGHT, LABEL_ALIGN_BOTTOM, QRect(170, 8, 30, 12)},
        {LABEL_ALIGN_RIGHT, LABEL_ALIGN_MIDDLE, QRect(170, 4, 30, 12)},
        {LABEL_ALIGN_LEFT, LABEL_ALIGN_BOTTOM, QRect(100, 8, 30, 12)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaceTextBox(share, text, c.alignH, c.alignV), c.box) << c.alignH << "/" << c.alignV;
    }
    // A text larger than its share is cut to the share.
    EXPECT_EQ(PlaceTextBox(share, QSize(150, 30), LABEL_ALIGN_RIGHT, LABEL_ALIGN_BOTTOM), share);
}

TEST(LabelCaptionShare, HalvesOnlyWhileAValueIsShown)
{
    EXPECT_EQ(LabelCaptionShare(245, false), 245);
    // 245 halved is 122.5, and the share rounds down to 122.
    EXPECT_EQ(LabelCaptionShare(245, true), 122);
}

TEST(LayoutValueRow, SplitsAtTheMiddleAndTheSuffix)
{
    // The title takes 241 / 2 = 120, the suffix the last 41 pixels from 200, and the value the 80
    // between them; an empty icon size leaves the icon rect null.
    const ValueRowLayout text = LayoutValueRow(QSize(241, 30), 41, QSize());
    EXPECT_EQ(text.titleRect, QRect(0, 0, 120, 30));
    EXPECT_EQ(text.valueRect, QRect(120, 0, 80, 30));
    EXPECT_EQ(text.suffixRect, QRect(200, 0, 41, 30));
    EXPECT_TRUE(text.iconRect.isNull());

    const ValueRowLayout icon = LayoutValueRow(QSize(241, 45), 0, QSize(40, 40));
    // Without a suffix the value runs to the right edge; icon x 160 is 120 + (121 − 40) / 2
    // rounded down, and y 5 puts its bottom on the row's bottom.
    EXPECT_EQ(icon.valueRect, QRect(120, 0, 121, 45));
    EXPECT_EQ(icon.iconRect, QRect(160, 5, 40, 40));

    // A suffix wider than the right half leaves no room for the value.
    const ValueRowLayout crowded = LayoutValueRow(QSize(100, 20), 70, QSize());
    // The value width stops at 0 instead of going negative, and the suffix keeps its full 70
    // pixels ending at the right edge.
    EXPECT_EQ(crowded.valueRect.width(), 0);
    EXPECT_EQ(crowded.suffixRect, QRect(30, 0, 70, 20));
}

TEST(LayoutGroupFrame, HangsTheFrameHalfATitleDown)
{
    const GroupFrameLayout titled = LayoutGroupFrame(QSize(300, 150), QSize(60, 18));
    // The line starts at half the title height, 18 / 2 = 9, one pixel in from each side, and is
    // 150 − 9 − 1 = 140 high; the title box starts at x 10 and is 10 wider than the text.
    EXPECT_EQ(titled.frameLine, QRectF(1, 9, 298, 140));
    EXPECT_EQ(titled.titleBox, QRect(10, 0, 70, 18));

    const GroupFrameLayout untitled = LayoutGroupFrame(QSize(300, 150), QSize(0, 0));
    EXPECT_EQ(untitled.frameLine, QRectF(1, 0, 298, 149));
    EXPECT_TRUE(untitled.titleBox.isEmpty());
}

}  // namespace
