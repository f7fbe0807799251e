/*
 * Checks CXValue's layout of title, value, suffix and icon along the bottom edge, and how SetIcon
 * and SetValue replace one another. Prepare builds a 241 by 40 white row with distinct colours for
 * title, value and suffix, so the ink of each part can be found on its own. Baseline gives where
 * text in a bold font of a given size rests when it stands on the bottom edge. The setter tests
 * count repaints and read the public value and icon fields.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "ControlTestSupport.h"
#include "resources/icons/ProgramIcons.h"
#include "ui/controls/CXValue.h"
#include "ui/controls/ControlFonts.h"
#include "ui/controls/ControlGeometry.h"

namespace {

const QColor kTitle(200, 0, 0);
const QColor kValue(0, 0, 200);
const QColor kSuffix(0, 150, 0);
const QColor kIconColour(255, 0, 255);

void Prepare(CXValue& row)
{
    row.resize(241, 40);
    row.fillColor = Qt::white;
    row.titleColor = kTitle;
    row.valueColor = kValue;
    row.suffixColor = kSuffix;
    row.SetTitle(QStringLiteral("Level"), false);
    row.SetSuffix(QStringLiteral("mA"), false);
}

int Baseline(const CXValue& row, int points)
{
    // The baseline is the height less the font's descent. For example, at a height of 40 and a
    // descent of 3, the baseline is at 37.
    return row.height() - QFontMetrics(ControlFont(points, 700, row.logicalDpiY())).descent();
}

TEST(CXValuePaint, TitleValueAndSuffixSitOnTheBottomEdge)
{
    CXValue row;
    Prepare(row);
    row.SetValue(QStringLiteral("12.345"), false);
    const QImage image = Grab(row);
    const QRect title = InkBounds(image, row.rect(), kTitle);
    const QRect value = InkBounds(image, row.rect(), kValue);
    const QRect suffix = InkBounds(image, row.rect(), kSuffix);
    ASSERT_FALSE(title.isEmpty());
    ASSERT_FALSE(value.isEmpty());
    ASSERT_FALSE(suffix.isEmpty());
    // None of these glyphs descends: the ink ends on each font's baseline.
    EXPECT_NEAR(title.bottom() + 1, Baseline(row, row.titleSize), 1);
    EXPECT_NEAR(value.bottom() + 1, Baseline(row, row.valueSize), 1);
    EXPECT_NEAR(suffix.bottom() + 1, Baseline(row, row.suffixSize), 1);
    // Title ends at the middle, suffix at the right edge, the value against the suffix.
    EXPECT_LE(title.right(), 120);
    // The middle of 241 pixels is 120, and the title's ink must end within 3 pixels before it.
    EXPECT_GE(title.right(), 117);
    EXPECT_GE(suffix.right(), 237);
    // For example, with a suffix 20 pixels wide, suffixLeft is 221, and the value's ink must end
    // between 217 and 221.
    const int suffixLeft =
        241 - MeasureSingleLine(QFontMetrics(ControlFont(row.suffixSize, 700, row.logicalDpiY())), row.suffix);
    EXPECT_LE(value.right(), suffixLeft);
    EXPECT_GE(value.right(), suffixLeft - 4);
    EXPECT_GE(value.left(), 120);
}

TEST(CXValuePaint, IconIsCentredInTheValueAreaOnTheBottomEdge)
{
    CXValue row;
    Prepare(row);
    row.SetSuffix(QString(), false);
    // SetIcon returns 1 when it takes a new icon and records that icon's size. The y of 30
    // expected below is 40 - 10, so the icon rests on the bottom edge.
    ASSERT_EQ(row.SetIcon(SolidIcon(QSize(20, 10), kIconColour)), 1);
    EXPECT_EQ(row.iconWidth, 20);
    EXPECT_EQ(row.iconHeight, 10);
    // Value area 120..241: the icon starts at 120 + (121 - 20) / 2.
    EXPECT_EQ(InkBounds(Grab(row), row.rect(), kIconColour), QRect(170, 30, 20, 10));
}

TEST(CXValueSetIcon, TheIconAlreadyShownReturnsZeroAndDoesNotRepaint)
{
    CXValue row;
    Prepare(row);
    row.SetValue(QStringLiteral("5"), false);
    ShowAndSettle(row);
    const QIcon on = ProgramIcon(ICON_RELAY_ON);
    int result = -1;
    EXPECT_GE(PaintsDuring(row, [&] { result = row.SetIcon(on); }), 1);
    EXPECT_EQ(result, 1);
    // Taking an icon clears the value text. This icon records its size as 40 by 40.
    EXPECT_TRUE(row.value.isEmpty());
    EXPECT_EQ(row.iconWidth, 40);
    EXPECT_EQ(row.iconHeight, 40);

    const QIcon sameIcon = on;
    // A copy of the icon already shown counts as the same icon, so SetIcon returns 0 and nothing
    // is repainted.
    EXPECT_EQ(PaintsDuring(row, [&] { result = row.SetIcon(sameIcon); }), 0);
    EXPECT_EQ(result, 0);

    // A different picture is taken and shown.
    EXPECT_GE(PaintsDuring(row, [&] { result = row.SetIcon(ProgramIcon(ICON_RELAY_OFF)); }), 1);
    EXPECT_EQ(result, 1);
}

TEST(CXValueSetValue, ANewTextRemovesTheIconTheShownTextKeepsIt)
{
    struct Case
    {
        const char* name;
        QString text;
        bool iconKept;
    };
    // SetIcon has already cleared the value, so an empty text is the text already shown and leaves
    // the icon in place. "12.5" differs, so it removes the icon and clears the icon's size.
    const Case cases[] = {
        {"text already shown", QString(), true},
        {"new text", QStringLiteral("12.5"), false},
    };
    for (const Case& c : cases) {
        CXValue row;
        Prepare(row);
        row.SetValue(QStringLiteral("7"), false);
        ASSERT_EQ(row.SetIcon(SolidIcon(QSize(20, 10), kIconColour)), 1);
        row.SetValue(c.text, true);
        EXPECT_EQ(row.icon.isNull(), !c.iconKept) << c.name;
        EXPECT_EQ(row.iconWidth, c.iconKept ? 20 : 0) << c.name;
        EXPECT_EQ(row.iconHeight, c.iconKept ? 10 : 0) << c.name;
        EXPECT_EQ(row.value, c.text) << c.name;
        const QImage image = Grab(row);
        EXPECT_EQ(InkBounds(image, row.rect(), kIconColour).isEmpty(), !c.iconKept) << c.name;
        EXPECT_EQ(InkBounds(image, row.rect(), kValue).isEmpty(), c.iconKept) << c.name;
    }
}

}  // namespace
