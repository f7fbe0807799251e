/*
 * Unit tests for CParameterValue and the row classes. They check which values SetValue accepts,
 * how valueText and HelpText are built, what the draw methods send to a text surface, when a row
 * counts as changed, and how a group item finds, disables and deletes its children.
 * RecordingSurface implements CTextSurface by appending one DrawnText per call, so a test compares
 * the whole sequence of draw calls at once. FakeEditorHost lets editor tests open and close an
 * editor and observe its destruction.
 */
#include "FakeEditorHost.h"
#include "QtPrinters.h"

#include "params/ParameterItem.h"
#include "params/ParameterItemDouble.h"
#include "params/ParameterItemInt.h"
#include "params/ParameterItemList.h"
#include "params/ParameterItemPassword.h"
#include "params/TextSurface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using V = CParameterValue;

// One recorded draw call. The defaulted equality compares rectangle, text and drawing mode
// together.
struct DrawnText
{
    GridRect rect;
    QString text;
    enum class How { Left, Centre, Wrapped } how;
    bool operator==(const DrawnText&) const = default;
};

class RecordingSurface : public CTextSurface
{
public:
    void DrawLine(const GridRect& rect, const QString& text, Align align) override
    {
        // Every alignment other than Left is recorded as Centre.
        drawn.push_back({rect, text, align == Align::Left ? DrawnText::How::Left : DrawnText::How::Centre});
    }
    void DrawWrapped(const GridRect& rect, const QString& text) override
    {
        drawn.push_back({rect, text, DrawnText::How::Wrapped});
    }
    std::vector<DrawnText> drawn;
};

// A 100x20 cell shared by all draw tests.
const GridRect cell{10, 20, 110, 40};

TEST(ParameterValue, EqualOnlyForTheSameKindAndContent)
{
    EXPECT_EQ(V::FromInt(5), V::FromInt(5));
    EXPECT_NE(V::FromInt(5), V::FromInt(6));
    // Equality compares the kind as well as the content: int 0 equals neither the group marker nor
    // an empty text.
    EXPECT_NE(V::FromInt(0), V::GroupMarker());
    EXPECT_NE(V::FromInt(0), V::FromText(QString()));
    EXPECT_EQ(V::FromText("ab"), V::FromText("ab"));
    EXPECT_NE(V::FromText("ab"), V::FromText("aB"));
    // An absent text counts as empty.
    EXPECT_EQ(V::FromText(QString()), V::FromText(""));
    EXPECT_EQ(V::GroupMarker(), V::GroupMarker());

    // SetInt switches a text value to an int value.
    V value = V::FromText("x");
    value.SetInt(7);
    EXPECT_TRUE(value.IsInt());
    EXPECT_EQ(value.ToInt(), 7);
    // Reading the other kind gives a default: 0 from a text, a null string from an int.
    EXPECT_EQ(V::FromText("x").ToInt(), 0);
    EXPECT_EQ(V::FromInt(3).ToText(), QString());
}

TEST(ParameterItemInt, AcceptsOnlyIntegersInsideItsRange)
{
    const struct
    {
        V offered;
        bool accepted;
    } cases[] = {
        {V::FromInt(-500), true},  {V::FromInt(2500), true},   {V::FromInt(42), true},    {V::FromInt(-501), false},
        {V::FromInt(2501), false}, {V::FromText("42"), false}, {V::GroupMarker(), false},
    };
    for (const auto& c : cases) {
        // Each case builds a fresh row with range -500..2500 and value 25. Both ends of the range
        // are accepted, while -501, 2501, a text and the group marker are refused and leave value
        // 25 and text "25". SetValue never touches storedValue.
        CParameterItemInt row("Threshold", -500, 2500, 25, "Upper threshold", nullptr);
        EXPECT_EQ(row.SetValue(c.offered), c.accepted);
        const V expected = c.accepted ? c.offered : V::FromInt(25);
        EXPECT_EQ(row.value, expected);
        EXPECT_EQ(row.valueText, QString::number(expected.ToInt()));
        EXPECT_EQ(row.storedValue, V::FromInt(25));
    }
}

TEST(ParameterItemInt, KeepsAnOutOfRangeInitialValueAndShowsItsRange)
{
    // An initial value outside the range is kept as given, not clamped, and counts as unchanged.
    // HelpText puts a bracketed range line before the description.
    CParameterItemInt row("Pulses", 1, 65534, 70000, "Pulses per unit", nullptr);
    EXPECT_EQ(row.value, V::FromInt(70000));
    EXPECT_EQ(row.valueText, "70000");
    EXPECT_EQ(row.HelpText(), QString::fromUtf8("[от 1 до 65534]\nPulses per unit"));
    EXPECT_FALSE(row.IsChanged());
}

TEST(ParameterItemDouble, HoldsScaledIntegersAndShowsThemWithItsDecimals)
{
    // One decimal gives scale 10, so the real bounds -9.9..9.9 are held as the integers -99..99.
    CParameterItemDouble row("Correction", 1, "Temperature correction", nullptr, -9.9, 9.9, 0.0);
    EXPECT_EQ(row.scale, 10);
    EXPECT_EQ(row.min, -99);
    EXPECT_EQ(row.max, 99);
    EXPECT_EQ(row.value, V::FromInt(0));
    EXPECT_EQ(row.valueText, "0.0");
    EXPECT_EQ(row.HelpText(), QString::fromUtf8("[от -9.9 до 9.9]\nTemperature correction"));

    EXPECT_TRUE(row.SetValue(V::FromInt(99)));
    EXPECT_EQ(row.valueText, "9.9");
    EXPECT_TRUE(row.SetValue(V::FromInt(-99)));
    EXPECT_EQ(row.valueText, "-9.9");
    // 100 lies one step past the maximum, and a text value is refused. Both leave the last
    // accepted value, -99.
    EXPECT_FALSE(row.SetValue(V::FromInt(100)));
    EXPECT_FALSE(row.SetValue(V::FromText("1")));
    EXPECT_EQ(row.value, V::FromInt(-99));
}

TEST(ParameterItemDouble, ScalesAndTruncatesTheConstructorReals)
{
    // The reals are multiplied by the scale and truncated toward zero. For example, 5.7 with no
    // decimals gives 5, and -0.0005 * 1000 = -0.5 gives 0, shown as "0.000". With two decimals,
    // 655.31 becomes 65530 because the product falls just below 65531.
    const struct
    {
        int32_t decimals;
        double minReal, maxReal, valueReal;
        int32_t scale, min, max, value;
        const char* shown;
    } cases[] = {
        {0, -5.7, 5.7, 3.9, 1, -5, 5, 3, "3"},
        {2, 0.0, 655.35, 655.31, 100, 0, 65535, 65530, "655.30"},
        {3, -1.0, 1.0, -0.0005, 1000, -1000, 1000, 0, "0.000"},
        // More decimals than 32 bits can scale are taken as nine.
        {12, -1.0, 1.0, 0.5, 1000000000, -1000000000, 1000000000, 500000000, "0.500000000"},
        // Reals beyond 32 bits once scaled saturate.
        {1, -1e10, 1e10, 0.0, 10, INT32_MIN, INT32_MAX, 0, "0.0"},
    };
    for (const auto& c : cases) {
        CParameterItemDouble row("x", c.decimals, "", nullptr, c.minReal, c.maxReal, c.valueReal);
        EXPECT_EQ(row.scale, c.scale) << c.decimals;
        EXPECT_EQ(row.min, c.min) << c.decimals;
        EXPECT_EQ(row.max, c.max) << c.decimals;
        EXPECT_EQ(row.value, V::FromInt(c.value)) << c.decimals;
        EXPECT_EQ(row.valueText, c.shown) << c.decimals;
    }
}

TEST(ParameterItemList, ShowsTheTextOfTheEntryCarryingItsValue)
{
    // HelpText lists the entry texts in order inside brackets, above the description.
    CParameterItemList row("Relay", "0=Off|1=On", 1, "Relay control", nullptr);
    EXPECT_EQ(row.valueText, "On");
    EXPECT_EQ(row.HelpText(), "[Off, On]\nRelay control");

    // Spaces around the value and the text are trimmed. "A=B=C" splits at its first '=', so its
    // non-numeric value part reads 0 and its text is "B=C". "plain" has no '=', so it shows in the
    // help but carries no value.
    CParameterItemList spaced("Speed", "  2 = Two  |A=B=C|plain", 2, "d", nullptr);
    EXPECT_EQ(spaced.valueText, "Two");
    EXPECT_EQ(spaced.HelpText(), "[Two, B=C, plain]\nd");
    EXPECT_TRUE(spaced.SetValue(V::FromInt(0)));
    EXPECT_EQ(spaced.valueText, "B=C");
}

TEST(ParameterItemList, OfTwoEntriesWithOneValueSetValueKeepsTheLaterText)
{
    // For two entries with value 1, the constructor shows the first text, while SetValue shows the
    // later one.
    CParameterItemList row("Mode", "1=First|1=Second|2=Other", 1, "", nullptr);
    EXPECT_EQ(row.valueText, "First");
    EXPECT_TRUE(row.SetValue(V::FromInt(2)));
    EXPECT_TRUE(row.SetValue(V::FromInt(1)));
    EXPECT_EQ(row.valueText, "Second");
}

TEST(ParameterItemList, AnUnknownValueShowsNothingAndSetValueKeepsTheRow)
{
    // A value that no entry carries is kept, with an empty text.
    CParameterItemList row("Mode", "0=A|1=B", 7, "", nullptr);
    EXPECT_EQ(row.valueText, "");
    EXPECT_EQ(row.value, V::FromInt(7));

    ASSERT_TRUE(row.SetValue(V::FromInt(1)));
    // SetValue of a value no entry carries still returns true but leaves both value and text
    // unchanged. A text value is refused.
    EXPECT_TRUE(row.SetValue(V::FromInt(5)));
    EXPECT_EQ(row.value, V::FromInt(1));
    EXPECT_EQ(row.valueText, "B");
    EXPECT_FALSE(row.SetValue(V::FromText("0")));
    EXPECT_EQ(row.value, V::FromInt(1));
}

TEST(ParameterItemPassword, FiltersWhatSetValueGivesAndMasksTheCell)
{
    // The constructor keeps the initial text unfiltered; only SetValue filters.
    CParameterItemPassword row("Password", "not filtered!", 8, "Access password", nullptr);
    EXPECT_EQ(row.value, V::FromText("not filtered!"));

    // "abcdefghi" has nine characters, so the ninth replaces the eighth. A dash is dropped, and an
    // empty text is accepted. For the refused int case the row is first set to "abc", so the check
    // shows the refusal left it untouched.
    const struct
    {
        V offered;
        bool accepted;
        const char* stored;
    } cases[] = {
        {V::FromText("abcdefghi"), true, "abcdefgi"},
        {V::FromText("ab-c"), true, "abc"},
        {V::FromText(""), true, ""},
        {V::FromInt(12), false, "abc"},
    };
    for (const auto& c : cases) {
        if (!c.accepted)
            row.SetValue(V::FromText(c.stored));
        EXPECT_EQ(row.SetValue(c.offered), c.accepted);
        EXPECT_EQ(row.value, V::FromText(c.stored));
        EXPECT_EQ(row.valueText, c.stored);
    }

    RecordingSurface dc;
    row.DrawValue(dc, cell);
    row.DrawDescription(dc, cell);
    // The value is drawn as eight centred bullets (U+2022) while the row holds "abc", so the mask
    // does not show the real length.
    const std::vector<DrawnText> expected{
        {cell, QString(8, QChar(0x2022)), DrawnText::How::Centre},
        {cell, "Access password", DrawnText::How::Wrapped},
    };
    EXPECT_EQ(dc.drawn, expected);
}

TEST(ParameterItem, RowsDrawNameLeftValueCentredAndGroupsNoValue)
{
    CParameterItem group("General");
    CParameterItemInt number("Bounce", 1, 250, 100, "Debounce", nullptr);
    RecordingSurface dc;
    group.DrawName(dc, cell);
    group.DrawValue(dc, cell);
    group.DrawDescription(dc, cell);
    number.DrawName(dc, cell);
    number.DrawValue(dc, cell);
    number.DrawDescription(dc, cell);
    // A group records no call for its value and an empty wrapped description. An int row draws its
    // value centred and its description behind the range line.
    const std::vector<DrawnText> expected{
        {cell, "General", DrawnText::How::Left},
        {cell, "", DrawnText::How::Wrapped},
        {cell, "Bounce", DrawnText::How::Left},
        {cell, "100", DrawnText::How::Centre},
        {cell, QString::fromUtf8("[от 1 до 250]\nDebounce"), DrawnText::How::Wrapped},
    };
    EXPECT_EQ(dc.drawn, expected);
    EXPECT_TRUE(group.value.IsGroup());
    EXPECT_EQ(group.valueText, "");
}

TEST(ParameterItem, ChangedUntilStoredOrRestored)
{
    // IsChanged compares value with storedValue. Going back to 3 clears the flag, and StoreValue
    // makes 5 the new reference.
    CParameterItemInt row("n", 0, 10, 3, "", nullptr);
    ASSERT_TRUE(row.SetValue(V::FromInt(4)));
    EXPECT_TRUE(row.IsChanged());
    ASSERT_TRUE(row.SetValue(V::FromInt(3)));
    EXPECT_FALSE(row.IsChanged());
    ASSERT_TRUE(row.SetValue(V::FromInt(5)));
    row.StoreValue();
    EXPECT_FALSE(row.IsChanged());
    EXPECT_EQ(row.storedValue, V::FromInt(5));
}

class GroupRow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two names differ only in case, and "Speed" appears twice, for the lookup test.
        group.children.push_back(std::make_unique<CParameterItemInt>("Speed", 0, 9, 1, "", nullptr));
        group.children.push_back(std::make_unique<CParameterItemInt>("speed", 0, 9, 2, "", nullptr));
        group.children.push_back(std::make_unique<CParameterItemInt>("Speed", 0, 9, 3, "", nullptr));
    }
    CParameterItem group{"Group"};
};

TEST_F(GroupRow, FindChildMatchesTheFirstExactName)
{
    // FindChild matches case-sensitively and without trimming, and returns the first of duplicate
    // names. An empty name finds nothing.
    EXPECT_EQ(group.FindChild("Speed"), group.children[0].get());
    EXPECT_EQ(group.FindChild("speed"), group.children[1].get());
    EXPECT_EQ(group.FindChild("Speed "), nullptr);
    EXPECT_EQ(group.FindChild(""), nullptr);
}

TEST_F(GroupRow, DisableChildIgnoresIndicesPastTheEnd)
{
    group.DisableChild(1);
    // Index 3 equals the child count and is ignored without error.
    group.DisableChild(3);
    EXPECT_EQ(group.children[0]->flags, 0u);
    EXPECT_EQ(group.children[1]->flags, CParameterItem::ROW_DISABLED);
    EXPECT_EQ(group.children[2]->flags, 0u);
    group.DisableAllChildren();
    for (const auto& child : group.children)
        EXPECT_EQ(child->flags, CParameterItem::ROW_DISABLED);
}

TEST_F(GroupRow, DeleteChildrenCommitsAnOpenEditorBeforeDestroyingTheRow)
{
    FakeEditorHost host;
    auto* row = static_cast<CParameterItemInt*>(group.children[2].get());
    // An editor is opened on the third row and "7" is typed. The destroy callback reads the row's
    // value while the editor closes.
    row->BeginEdit(5, host);
    host.line->text = "7";
    int valueSeenWhileClosing = -1;
    host.log.onDestroy = [&] { valueSeenWhileClosing = row->value.ToInt(); };

    group.DeleteChildren();

    EXPECT_TRUE(group.children.empty());
    EXPECT_EQ(host.log.destroyed, 1);
    // Reading 7 during the editor's destruction shows the typed text was committed before the
    // editor was destroyed.
    EXPECT_EQ(valueSeenWhileClosing, 7);
}

TEST(ParameterItem, DestroyingARowClosesItsOpenEditor)
{
    FakeEditorHost host;
    auto row = std::make_unique<CParameterItemList>("Mode", "0=A|1=B", 0, "", nullptr);
    // Destroying a list row with its editor open destroys that editor exactly once.
    row->BeginEdit(0, host);
    row.reset();
    EXPECT_EQ(host.log.destroyed, 1);
}
}  // namespace
