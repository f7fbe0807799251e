/*
 * Checks the conversion from dialog template units to pixels. Neighbouring controls must still
 * touch after rounding, and the drop-down keeps a fixed height. The dialog font must also fit the
 * character cell the units assume.
 */
#include "ui/controls/DialogUnits.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

TEST(DialogUnits, ControlsThatTouchInUnitsTouchInPixels)
{
    // Two controls side by side and one below, with odd positions so that
    // rounding matters.
    const QRect left = DialogUnits::ToPixels(7, 11, 33, 13);
    const QRect right = DialogUnits::ToPixels(40, 11, 17, 13);
    const QRect below = DialogUnits::ToPixels(7, 24, 33, 9);
    // 7 + 33 = 40 in units, so the pixel edges must meet exactly, with no gap or overlap.
    EXPECT_EQ(left.right() + 1, right.left());
    EXPECT_EQ(left.bottom() + 1, below.top());
    EXPECT_EQ(DialogUnits::ToPixels(0, 0, 609, 407), QRect(0, 0, 914, 661));
    EXPECT_EQ(DialogUnits::DialogSize(609, 407), QSize(914, 661));
}

TEST(DialogUnits, DropDownIsOneLineHighWhateverTheTemplateSays)
{
    const QRect box = DialogUnits::DropDownRect(145, 257, 111);
    // Only the position comes from the template; 30 is an arbitrary height that must not move the
    // top-left.
    EXPECT_EQ(box.topLeft(), DialogUnits::ToPixels(145, 257, 111, 30).topLeft());
    EXPECT_EQ(box, DialogUnits::ToPixels(145, 257, 111, DialogUnits::kDropDownHeight));
    EXPECT_LT(box.height(), DialogUnits::ToPixelsY(17)) << "would cover the label below";
}

TEST(DialogUnits, DialogFontFitsTheTemplateCell)
{
    const QFontMetricsF metrics(DialogUnits::DialogFont());
    // Half a pixel of slack over the cell; the last check keeps the font from being more than 3
    // pixels short of the line height.
    EXPECT_LE(metrics.height(), DialogUnits::kFontLineHeight + 0.5);
    EXPECT_LE(metrics.averageCharWidth(), DialogUnits::kFontAverageWidth + 0.5);
    EXPECT_GE(metrics.height(), DialogUnits::kFontLineHeight - 3) << "needlessly small";
}

}  // namespace
