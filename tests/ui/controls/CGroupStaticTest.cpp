/*
 * Checks how CGroupStatic paints its frame and title and how it takes a title. Each test paints
 * the control off screen and reads single pixels and ink bounds using the helpers from
 * ControlTestSupport. The frame and fill colours are chosen so that IsNear and InkBounds can pick
 * out one part of the picture at a time. Transparent finds pixels the control leaves untouched.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "ControlTestSupport.h"
#include "ui/controls/CGroupStatic.h"
#include "ui/controls/ControlFonts.h"

namespace {

const QColor kFrame(37, 92, 154);
const QColor kFill(250, 240, 200);

bool Transparent(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) == 0;
}

TEST(CGroupStaticPaint, EmptyTitleStillDrawsTheFrameFromTheTopEdge)
{
    CGroupStatic group;
    group.resize(200, 100);
    group.frameColor = kFrame;
    // Converting to ARGB32 gives one known, unpremultiplied pixel layout whatever format
    // PaintImage returns, so colours and alpha compare as written.
    const QImage image = group.PaintImage(1.0).convertToFormat(QImage::Format_ARGB32);
    // The top line is centred on the top edge, so one of its two pixels shows
    // there; the other sides show both. The inside is left to what lies behind.
    for (const QPoint& p : {QPoint(100, 0), QPoint(0, 50), QPoint(1, 50), QPoint(198, 50), QPoint(199, 50),
                            QPoint(100, 98), QPoint(100, 99)}) {
        EXPECT_TRUE(IsNear(image.pixel(p), kFrame)) << p.x() << "," << p.y();
        EXPECT_EQ(qAlpha(image.pixel(p)), 255) << p.x() << "," << p.y();
    }
    EXPECT_TRUE(Transparent(image, 100, 2));
    EXPECT_TRUE(Transparent(image, 2, 50));
    EXPECT_TRUE(Transparent(image, 100, 50));
}

TEST(CGroupStaticPaint, TitleSitsInAFilledBoxOnTheTopLine)
{
    CGroupStatic group;
    group.resize(240, 100);
    group.frameColor = kFrame;
    group.titleColor = QColor(200, 0, 0);
    group.fillColor = kFill;
    group.SetTitle(QStringLiteral("Input"));
    const QImage image = group.PaintImage(1.0).convertToFormat(QImage::Format_ARGB32);
    const QFontMetrics metrics(ControlFont(11, 700, group.logicalDpiY(), FontQuality::Default));
    const int h = metrics.height();
    // The title box is expected to span from x 10 to boxRight. For a title advance of 30, boxRight
    // is 50 and the title ink should centre on 30.
    const int boxRight = 20 + metrics.horizontalAdvance(group.title);
    // The frame line runs half a title height down; the title box hides it.
    EXPECT_TRUE(IsNear(image.pixel(boxRight + 10, h / 2), kFrame));
    EXPECT_TRUE(IsNear(image.pixel(0, h), kFrame));
    // Above the lowered line and right of the box, the top edge stays empty.
    EXPECT_TRUE(Transparent(image, boxRight + 10, 0));
    // Just inside the box's left end, at the line's height, the box's fill covers the frame line.
    EXPECT_TRUE(IsNear(image.pixel(11, h / 2), kFill));
    const QRect title = InkBounds(image, image.rect(), group.titleColor);
    ASSERT_FALSE(title.isEmpty());
    EXPECT_GE(title.left(), 10);
    EXPECT_LT(title.right(), boxRight);
    // The + 1 turns InkBounds' inclusive right edge into an exclusive one, so the ink's centre is
    // compared with the box's centre.
    EXPECT_NEAR((title.left() + title.right() + 1) / 2.0, (10 + boxRight) / 2.0, 1.5);
}

TEST(CGroupStaticSetTitle, TakesTheTitleWithoutRepainting)
{
    CGroupStatic group;
    group.resize(200, 100);
    // The group is shown and settled first, so a count of zero cannot come from a hidden widget.
    ShowAndSettle(group);
    EXPECT_EQ(PaintsDuring(group, [&] { group.SetTitle(QStringLiteral("Output")); }), 0);
    EXPECT_EQ(group.title, QStringLiteral("Output"));
    // The group lets mouse events pass to whatever lies beneath it.
    EXPECT_TRUE(group.testAttribute(Qt::WA_TransparentForMouseEvents));
}

}  // namespace
