/*
 * Tests the edit cycle of rows against FakeEditorHost. BeginEdit asks the host for a line or list
 * editor over the value cell, and OnEditUpdate filters text as it is typed. EndEdit converts,
 * filters and clamps the editor's content into the row's value, then destroys the editor. The host
 * records rectangle, font, shown text, items, selection, replacements and destroy count in
 * host.log, while host.line or host.list holds the content a test sets. The last tests re-enter
 * EndEdit from the editor's destroy callback: the row must commit at most once and destroy the
 * editor once, also while the row itself is being destroyed.
 */
#include "FakeEditorHost.h"
#include "QtPrinters.h"

#include "params/ParameterItemDouble.h"
#include "params/ParameterItemInt.h"
#include "params/ParameterItemList.h"
#include "params/ParameterItemPassword.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
using V = CParameterValue;
using Font = CEditorHost::EditorFont;

// A row 583 pixels wide and 19 high. The value cell begins valueOffset pixels to the right of its
// left edge, at 17 + 301 = 318.
const GridRect rowRect{17, 40, 600, 59};
constexpr int32_t valueOffset = 301;

template <class Row>
void Place(Row& row)
{
    row.rect = rowRect;
}

// Opens the row's line editor, types text, commits; returns the value text.
template <class Row>
QString TypeAndCommit(Row& row, const QString& typed)
{
    // The host lives only inside this call, so EndEdit must have closed the editor before the
    // function returns.
    FakeEditorHost host;
    Place(row);
    row.BeginEdit(valueOffset, host);
    host.line->text = typed;
    row.EndEdit();
    return row.valueText;
}

TEST(LineEditors, OpenOverTheValueCellWithTheValueTextAndTheClassFont)
{
    CParameterItemInt number("n", 0, 100, 42, "", nullptr);
    CParameterItemDouble real("r", 1, "", nullptr, -9.9, 9.9, -9.9);
    CParameterItemPassword password("p", "zetra", 8, "", nullptr);
    const struct
    {
        CParameterItem* row;
        Font font;
        const char* shown;
    } cases[] = {{&number, Font::Int, "42"}, {&real, Font::Double, "-9.9"}, {&password, Font::Password, "zetra"}};
    for (const auto& c : cases) {
        FakeEditorHost host;
        c.row->rect = rowRect;
        c.row->BeginEdit(valueOffset, host);
        // The editor covers the value cell from 318 to the row's right edge, at the row's height.
        EXPECT_EQ(host.log.rect, (GridRect{rowRect.left + valueOffset, rowRect.top, rowRect.right, rowRect.bottom}));
        EXPECT_EQ(host.log.font, c.font);
        EXPECT_EQ(host.log.shownText, c.shown);
        // While an editor is open the flags are exactly ROW_EDITING, and zero once it closes.
        EXPECT_EQ(c.row->flags, CParameterItem::ROW_EDITING);
        c.row->EndEdit();
        EXPECT_EQ(c.row->flags, 0u);
        EXPECT_EQ(host.log.destroyed, 1);
        // Committing the untouched text gives back the same value.
        EXPECT_FALSE(c.row->IsChanged()) << c.shown;
    }
}

TEST(LineEditors, CommitConvertsFiltersAndClamps)
{
    // For example, "250" clamps to 100 and "-7" clamps to 0. An empty text or a lone "-" reads 0,
    // which rises to a minimum of 10. "4a2" is filtered to "42", while "12-3" keeps its dash but
    // reads 12. With one decimal, "12" gives 120, clamped to 99 and shown "9.9", and "1.25" gives
    // 12, shown "1.2". Committing never changes storedValue.
    const struct
    {
        int32_t decimals;  // -1: an Int row
        int32_t min, max;  // for Double: reals times ten
        const char* typed;
        int32_t stored;
        const char* shown;
    } cases[] = {
        {-1, 0, 100, "250", 100, "100"},
        {-1, 0, 100, "-7", 0, "0"},
        {-1, 0, 100, "", 0, "0"},
        {-1, 0, 100, "-", 0, "0"},
        {-1, 10, 20, "", 10, "10"},
        {-1, 0, 100, "4a2", 42, "42"},
        {-1, 0, 100, "12-3", 12, "12"},
        {-1, -500, 2500, "99999999999", 2500, "2500"},
        {1, -99, 99, "12", 99, "9.9"},
        {1, -99, 99, "1.25", 12, "1.2"},
        {1, -99, 99, "-.5", -5, "-0.5"},
        // The comma is dropped, not read as a decimal point.
        {1, -99, 99, "1,5", 99, "9.9"},
        {1, -99, 99, "-99", -99, "-9.9"},
    };
    for (const auto& c : cases) {
        if (c.decimals < 0) {
            CParameterItemInt row("n", c.min, c.max, 1, "", nullptr);
            EXPECT_EQ(TypeAndCommit(row, c.typed), c.shown) << c.typed;
            EXPECT_EQ(row.value, V::FromInt(c.stored)) << c.typed;
            EXPECT_EQ(row.storedValue, V::FromInt(1));
        } else {
            // The table holds scaled bounds, so dividing by ten gives the reals the constructor
            // takes.
            CParameterItemDouble row("r", c.decimals, "", nullptr, c.min / 10.0, c.max / 10.0, 0.0);
            EXPECT_EQ(TypeAndCommit(row, c.typed), c.shown) << c.typed;
            EXPECT_EQ(row.value, V::FromInt(c.stored)) << c.typed;
        }
    }
}

TEST(LineEditors, PasswordCommitStoresTheFilteredText)
{
    CParameterItemPassword row("p", "zetra", 8, "", nullptr);
    EXPECT_EQ(TypeAndCommit(row, "ab cd!"), "abcd");
    EXPECT_EQ(row.value, V::FromText("abcd"));
    // The length is cut before the characters are filtered.
    EXPECT_EQ(TypeAndCommit(row, "abcd efgh!i"), "abcdefi");
    // The committed text differs from the initial "zetra", so the row counts as changed.
    EXPECT_TRUE(row.IsChanged());
    EXPECT_EQ(TypeAndCommit(row, ""), "");
    EXPECT_EQ(row.value, V::FromText(""));
}

TEST(LineEditors, TypingPutsBackOnlyATextThatLostCharacters)
{
    CParameterItemInt number("n", 0, 100, 1, "", nullptr);
    CParameterItemDouble real("r", 1, "", nullptr, -9.9, 9.9, 0.0);
    CParameterItemPassword password("p", "", 8, "", nullptr);
    // A replacement is counted only when filtering removed something; text that passes as typed is
    // not written back. For example, "12345678x" keeps its first seven characters and the last
    // one.
    const struct
    {
        CParameterItem* row;
        const char* typed;
        int replacements;
        const char* shown;
    } cases[] = {
        {&number, "12x", 1, "12"},
        {&number, "-12", 0, "-12"},
        {&real, "1.5e", 1, "1.5"},
        {&real, "-.5", 0, "-.5"},
        // A ninth character replaces the eighth.
        {&password, "12345678x", 1, "1234567x"},
        {&password, "pass wd", 1, "passwd"},
        {&password, "secret", 0, "secret"},
    };
    for (const auto& c : cases) {
        FakeEditorHost host;
        c.row->BeginEdit(valueOffset, host);
        host.line->text = c.typed;
        // Filtering works on the open editor's current text.
        c.row->OnEditUpdate();
        EXPECT_EQ(host.log.replacements, c.replacements) << c.typed;
        EXPECT_EQ(host.line->text, c.shown) << c.typed;
        c.row->EndEdit();
        // With no editor open there is nothing to filter.
        c.row->OnEditUpdate();
        EXPECT_EQ(host.log.replacements, c.replacements) << c.typed;
    }
}

TEST(ListEditor, OpensWithTheEntryTextsAndAHeightOfAtMostSixRows)
{
    // The selection is the index of the entry carrying the row's value, or -1 when none does. Item
    // texts are trimmed for entries with '='; "plain " keeps its space. The list height is the
    // entry count, at most six, times the row height, and an empty list gets height 0. Closing
    // without a change keeps the value, even 2, which no entry carries.
    const struct
    {
        const char* list;
        int32_t value;
        QStringList items;
        int selected;
        int rows;
    } cases[] = {
        {"0=A|1=B|4=C", 4, {"A", "B", "C"}, 2, 3},
        {"0=A|1=B|4=C", 2, {"A", "B", "C"}, -1, 3},
        {" 0 = Off |plain | 1=On", 1, {"Off", "plain ", "On"}, 2, 3},
        {"0=a|1=b|2=c|3=d|4=e|5=f|6=g|7=h|8=i|9=j", 0, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, 0, 6},
        {"0=x|1=y", 1, {"x", "y"}, 1, 2},
        {"", 0, {}, -1, 0},
    };
    for (const auto& c : cases) {
        FakeEditorHost host;
        CParameterItemList row("l", c.list, c.value, "", nullptr);
        row.rect = rowRect;
        row.BeginEdit(valueOffset, host);
        EXPECT_EQ(host.log.items, c.items) << c.list;
        EXPECT_EQ(host.log.selected, c.selected) << c.list;
        // With the 19-pixel row, three entries give a bottom of 40 + 57 = 97.
        EXPECT_EQ(host.log.rect, (GridRect{rowRect.left + valueOffset, rowRect.top, rowRect.right,
                                           rowRect.top + rowRect.Height() * c.rows}))
            << c.list;
        EXPECT_EQ(row.flags, CParameterItem::ROW_EDITING);
        row.EndEdit();
        EXPECT_EQ(row.flags, 0u);
        EXPECT_EQ(row.value, V::FromInt(c.value)) << c.list;
    }
}

TEST(ListEditor, CommitTakesTheValueOfTheChosenText)
{
    // Choosing index 2 takes value 4. An index of -1 leaves the row at its value 0, shown as "A".
    const struct
    {
        const char* list;
        int chosen;
        int32_t stored;
        const char* shown;
    } cases[] = {
        {"0=A|1=B|4=C", 2, 4, "C"},
        {"0=A|1=B|4=C", -1, 0, "A"},
        // An item from an entry without '=' carries no value.
        {"0=A|plain|1=B", 1, 0, "A"},
        // Entries of one text: the later value wins.
        {"0=Same|5=Same", 0, 5, "Same"},
    };
    for (const auto& c : cases) {
        FakeEditorHost host;
        CParameterItemList row("l", c.list, 0, "", nullptr);
        row.BeginEdit(valueOffset, host);
        host.list->selected = c.chosen;
        row.EndEdit();
        EXPECT_EQ(row.value, V::FromInt(c.stored)) << c.list << " " << c.chosen;
        EXPECT_EQ(row.valueText, c.shown) << c.list << " " << c.chosen;
        EXPECT_EQ(host.log.destroyed, 1);
    }
}

// A focus-loss notice that arrives while the editor is being destroyed
// commits again, as the grid would; the row must neither commit twice nor
// destroy the editor twice.
TEST(RowEditing, ACommitReenteredWhileTheEditorClosesFindsNothingToCommit)
{
    CParameterItemInt number("n", 0, 100, 1, "", nullptr);
    CParameterItemList list("l", "0=A|1=B", 0, "", nullptr);
    const struct
    {
        CParameterItem* row;
        int32_t committed;
    } cases[] = {{&number, 55}, {&list, 1}};
    for (const auto& c : cases) {
        FakeEditorHost host;
        c.row->BeginEdit(valueOffset, host);
        if (host.line)
            host.line->text = "55";
        else
            host.list->selected = 1;
        int nested = 0;
        uint32_t flagsDuringNested = 0;
        int32_t valueDuringNested = -1;
        // The callback runs while the editor is destroyed and re-enters EndEdit if the row still
        // shows ROW_EDITING. The expected counts show that the flag is still set at that moment.
        // The nested call clears it and finds the value already committed.
        host.log.onDestroy = [&] {
            if (c.row->flags & CParameterItem::ROW_EDITING) {
                ++nested;
                c.row->EndEdit();
                flagsDuringNested = c.row->flags;
                valueDuringNested = c.row->value.ToInt();
            }
        };
        c.row->EndEdit();
        EXPECT_EQ(nested, 1);
        EXPECT_EQ(flagsDuringNested, 0u);
        EXPECT_EQ(valueDuringNested, c.committed);
        EXPECT_EQ(host.log.destroyed, 1);
        EXPECT_EQ(c.row->value, V::FromInt(c.committed));
        EXPECT_EQ(c.row->flags, 0u);
    }
}

// A row destroyed with its line editor open destroys the editor without a
// commit, also when the editor's closing ends the edit once more.
TEST(RowEditing, DestroyingARowWithItsEditorOpenCommitsNothing)
{
    const struct
    {
        const char* what;
        // Factories give each case a fresh row built inside the loop.
        std::function<std::unique_ptr<CParameterItem>()> make;
    } cases[] = {
        {"int", [] { return std::make_unique<CParameterItemInt>("n", 0, 100, 1, "", nullptr); }},
        {"double", [] { return std::make_unique<CParameterItemDouble>("d", 1, "", nullptr, -9.9, 9.9, 0.1); }},
        {"password", [] { return std::make_unique<CParameterItemPassword>("p", "abc", 8, "", nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CParameterItem> row = c.make();
        CParameterItem* const dying = row.get();
        const V before = row->value;
        FakeEditorHost host;
        row->BeginEdit(valueOffset, host);
        host.line->text = "5";
        int nested = 0;
        // The group marker is a value none of these rows holds, so a callback that never ran
        // cannot pass the check.
        V valueDuringNested = V::GroupMarker();
        host.log.onDestroy = [&] {
            ++nested;
            dying->EndEdit();
            valueDuringNested = dying->value;
        };
        // Resetting destroys the row, and with it the open editor. The callback then calls EndEdit
        // on the dying row, which must leave the value it had before rather than commit the typed
        // "5".
        row.reset();
        EXPECT_EQ(host.log.destroyed, 1);
        EXPECT_EQ(nested, 1);
        EXPECT_EQ(valueDuringNested, before);
    }
}
}  // namespace
