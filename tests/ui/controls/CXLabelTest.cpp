/*
 * Checks where CXLabel paints its caption and its value. Prepare gives a 200 by 20 label a red
 * caption and a blue value, so InkBounds can find each text on its own. The tests cover the
 * caption alone, the caption with a value, the alignment codes, and line breaks in a caption.
 */
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "ui/controls/CXLabel.h"

namespace {

const QColor kCaption(200, 0, 0);
const QColor kValue(0, 0, 200);

// Caption in red and value in blue on a 200 x 20 label.
void Prepare(CXLabel& label)
{
    label.resize(200, 20);
    label.captionColor = kCaption;
    label.valueColor = kValue;
    label.SetCaption(QStringLiteral("State:"), false);
}

TEST(CXLabelPaint, CaptionTakesTheWholeWidthUntilAValueArrives)
{
    CXLabel label;
    Prepare(label);
    const QRect alone = InkBounds(Grab(label), label.rect(), kCaption);
    ASSERT_FALSE(alone.isEmpty());
    // With no value, the right-aligned caption reaches to within a few pixels of the right edge at
    // 199.
    EXPECT_GE(alone.right(), 196);

    label.SetValue(QStringLiteral("Connected"), false);
    const QImage image = Grab(label);
    const QRect caption = InkBounds(image, label.rect(), kCaption);
    const QRect value = InkBounds(image, label.rect(), kValue);
    // The right-aligned caption now ends at the middle, the value is centred in the right half.
    EXPECT_LE(caption.right(), 99);
    // Pixel 99 is the last pixel of the left half of a 200-pixel label.
    EXPECT_GE(caption.right(), 96);
    // The caption keeps the same width, so it is moved, not squeezed.
    EXPECT_EQ(caption.width(), alone.width());
    // The value is centred on 150, the middle of the right half from 100 to 199.
    EXPECT_NEAR((value.left() + value.right() + 1) / 2.0, 150.0, 1.5);
    EXPECT_NEAR((caption.top() + caption.bottom() + 1) / 2.0, (alone.top() + alone.bottom() + 1) / 2.0, 0.5);
}

TEST(CXLabelPaint, AlignmentCodesMoveTheTexts)
{
    struct Case
    {
        int captionH;
        int valueH;
        int valueV;
        int captionLeftAtMost;
        int valueRightAtLeast;
        bool valueAtTop;
    };
    // Each case uses left and right alignment codes. It puts the caption within a pixel of the
    // left edge and the value within a few pixels of the right edge, at the top or at the bottom.
    const Case cases[] = {
        {LABEL_ALIGN_LEFT, LABEL_ALIGN_RIGHT, LABEL_ALIGN_TOP, 1, 196, true},
        {LABEL_ALIGN_LEFT, LABEL_ALIGN_RIGHT, LABEL_ALIGN_BOTTOM, 1, 196, false},
    };
    for (const Case& c : cases) {
        CXLabel label;
        Prepare(label);
        // Growing the label to 40 high gives room to tell top from bottom. The value must then lie
        // wholly above or wholly below y 20.
        label.resize(200, 40);
        label.captionAlignH = c.captionH;
        label.valueAlignH = c.valueH;
        label.valueAlignV = c.valueV;
        label.SetValue(QStringLiteral("12.3 V"), false);
        const QImage image = Grab(label);
        const QRect caption = InkBounds(image, label.rect(), kCaption);
        const QRect value = InkBounds(image, label.rect(), kValue);
        EXPECT_LE(caption.left(), c.captionLeftAtMost);
        EXPECT_GE(value.right(), c.valueRightAtLeast);
        if (c.valueAtTop) {
            EXPECT_LT(value.bottom(), 20);
        } else {
            EXPECT_GT(value.top(), 20);
        }
    }
}

TEST(CXLabelPaint, LineBreaksInACaptionStartNewLines)
{
    CXLabel label;
    Prepare(label);
    label.resize(200, 40);
    label.SetCaption(QStringLiteral("Supply\r\nvoltage"), false);
    // A carriage-return line break in the caption gives two separate lines of ink.
    EXPECT_EQ(InkLines(Grab(label), label.rect(), kCaption).size(), 2);
}

}  // namespace
