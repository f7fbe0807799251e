/*
 * Drives the grid from GridFixture with simulated clicks, keys and wheel turns. The tests check
 * selection and editing flags, editor geometry and text, stored values, scroll position and how
 * many parameterChanged signals arrived. Most tests run a table of cases in one fixture, so each
 * pass closes any open editor and drains the signal count before the next pass begins.
 */
#include "GridFixture.h"
#include "QtPrinters.h"

#include <QListWidget>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
using V = CParameterValue;

// Sends the event synchronously, with the turn as the vertical angle delta and no pixel delta; by
// Qt's convention of 120 per notch, -120 is one notch down.
void Wheel(QWidget* target, QPoint at, int distance)
{
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, distance), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

using GridClicks = GridFixture;

// Each case resets the row's flags, paints and clicks once. The value cell opens an editor with
// either button, while a disabled row or a group header only gets selected.
TEST_F(GridClicks, SelectAndOpenOnlyWhereTheRowAllows)
{
    enum Where { NameCell, ValueCell, LeftEdge };
    const struct
    {
        const char* what;
        bool groupHeader;
        Where where;
        Qt::MouseButton button;
        bool disabled;
        bool selected;
        bool editing;
    } cases[] = {
        {"name cell", false, NameCell, Qt::LeftButton, false, true, false},
        {"value cell", false, ValueCell, Qt::LeftButton, false, true, true},
        {"right click on the value", false, ValueCell, Qt::RightButton, false, true, true},
        {"right click on the name", false, NameCell, Qt::RightButton, false, true, false},
        {"disabled row's value", false, ValueCell, Qt::LeftButton, true, true, false},
        {"left-most pixel column", false, LeftEdge, Qt::LeftButton, false, false, false},
        {"group header", true, ValueCell, Qt::LeftButton, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // groups[0] is the edge-case group, so groups[1] is the first group FillSampleCatalogue
        // adds, and Row(1, 7) is one of its rows.
        CParameterItem* row = c.groupHeader ? grid->groups[1].get() : Row(1, 7);
        row->flags = c.disabled ? CParameterItem::ROW_DISABLED : 0;
        Paint();
        // The left-edge point uses the rect's left pixel, which the table expects to select
        // nothing.
        const QPoint at = c.where == NameCell    ? NamePoint(row)
                          : c.where == ValueCell ? ValuePoint(row)
                                                 : QPoint(row->rect.left, row->rect.top + 5);
        Click(at, c.button);
        EXPECT_EQ(bool(row->flags & CParameterItem::ROW_SELECTED), c.selected);
        EXPECT_EQ(bool(row->flags & CParameterItem::ROW_EDITING), c.editing);
        EXPECT_EQ(grid->EditorWidget() != nullptr, c.editing);
        if (c.selected) {
            EXPECT_EQ(grid->CurrentRow(), row);
        }
        // Opening an editor or selecting a row sends no parameterChanged signal.
        EXPECT_EQ(TakeNotifications(), 0);
        // Closes the editor, drops the commit's signals and clears the flags, so the next case
        // starts from a clean row.
        grid->CommitEdit();
        TakeNotifications();
        row->flags = 0;
    }
}

TEST_F(GridClicks, AClickSelectsOneRowAndEmptySpaceKeepsTheHelpRow)
{
    Paint();
    Click(NamePoint(Edge(IntRow)));
    Click(NamePoint(Edge(DoubleRow)));
    EXPECT_FALSE(Edge(IntRow)->flags & CParameterItem::ROW_SELECTED);
    EXPECT_TRUE(Edge(DoubleRow)->flags & CParameterItem::ROW_SELECTED);
    // The indent band left of a group header belongs to no row.
    Click({2, 2});
    Paint();
    EXPECT_FALSE(Edge(DoubleRow)->flags & CParameterItem::ROW_SELECTED);
    // The click on empty space clears the selected flag, yet the current row stays the one clicked
    // last.
    EXPECT_EQ(grid->CurrentRow(), Edge(DoubleRow));
}

TEST_F(GridClicks, ADisabledGridTakesNoClicks)
{
    grid->setEnabled(false);
    Paint();
    Click(ValuePoint(Edge(IntRow)));
    // Exactly zero: neither the selection bit nor the editing bit was set.
    EXPECT_EQ(Edge(IntRow)->flags, 0u);
    EXPECT_EQ(grid->EditorWidget(), nullptr);
}

TEST_F(GridClicks, EditorsOpenOverTheValueCell)
{
    const struct
    {
        EdgeRow row;
        int rows;  // the list's height in row heights; 1 for line editors
        int selected;
    } cases[] = {
        {IntRow, 1, -1},      {DoubleRow, 1, -1},   {PasswordRow, 1, -1},
        {TenEntryList, 6, 7}, {TwoEntryList, 2, 0}, {GappedList, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Edge(c.row)->name.toStdString());
        QWidget* editor = Open(Edge(c.row));
        ASSERT_NE(editor, nullptr);
        const GridRect& rect = Edge(c.row)->rect;
        // The editor starts one pixel right of the name column, fills the rest of the row's width
        // and is c.rows row heights tall; for the ten-entry list that is six rows, with position 7
        // current.
        EXPECT_EQ(editor->geometry(), QRect(rect.left + CParameterCtrl::nameWidth + 1, rect.top,
                                            rect.Width() - CParameterCtrl::nameWidth - 1, rect.Height() * c.rows));
        EXPECT_TRUE(editor->hasFocus());
        if (auto* list = qobject_cast<QListWidget*>(editor)) {
            EXPECT_EQ(list->currentRow(), c.selected);
            // Whole entries only: no sliver of the entry after the last whole one.
            EXPECT_EQ(list->viewport()->height(), c.rows * list->sizeHintForRow(0));
        } else
            EXPECT_EQ(static_cast<QLineEdit*>(editor)->selectedText(), Edge(c.row)->valueText);
        grid->CommitEdit();
        ExpectOneCommitNotified();
        // Nothing typed: the value is as it was.
        EXPECT_FALSE(Edge(c.row)->IsChanged());
    }
}

TEST_F(GridClicks, AListWithoutEntriesOpensWithNoHeightAndChangesNothing)
{
    QWidget* editor = Open(Edge(EmptyList));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->height(), 0);
    grid->CommitEdit();
    // Even an empty list's commit sends the signal.
    ExpectOneCommitNotified();
    EXPECT_EQ(Edge(EmptyList)->value, V::FromInt(0));
}

using GridTyping = GridFixture;

TEST_F(GridTyping, RejectedCharactersVanishAndTheCaretGoesToTheEnd)
{
    const struct
    {
        EdgeRow row;
        const char* typed;
        const char* shown;
    } cases[] = {
        {IntRow, "1a2", "12"},
        {DoubleRow, "-x.5", "-.5"},
        {PasswordRow, "ab cd!", "abcd"},
        {PasswordRow, "abcdefghi", "abcdefgi"},
    };
    // Since the opening text is selected, the first typed character replaces it, so "1a2" shows
    // "12" and not the old value followed by 12. For the password row, the tests expect an
    // eight-character cap, where a ninth character takes the eighth one's place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* edit = OpenLine(Edge(c.row));
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->text(), c.shown);
        // The caret ends up after the last character that was kept.
        EXPECT_EQ(edit->cursorPosition(), edit->text().size());
        grid->CommitEdit();
        TakeNotifications();
    }
}

TEST_F(GridTyping, TypingStopsWhenTheBoxIsFull)
{
    QLineEdit* edit = OpenLine(Edge(PasswordRow));
    ASSERT_NE(edit, nullptr);
    // A 60-pixel box fits fewer than eight W's, so typing stops once the next W would not fit.
    edit->setGeometry(edit->x(), edit->y(), 60, edit->height());
    QTest::keyClicks(edit, "WWWWWWWW");
    EXPECT_GT(edit->text().size(), 0);
    EXPECT_LT(edit->text().size(), 8);
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), edit->contentsRect().width());
    // Removing a character makes room for one again.
    const QString full = edit->text();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "W");
    EXPECT_EQ(edit->text(), full);
}

TEST_F(GridTyping, EveryCommitStoresWhatTheRowAccepts)
{
    const struct
    {
        EdgeRow row;
        const char* typed;
        V stored;
        const char* shown;
    } cases[] = {
        {IntRow, "250", V::FromInt(100), "100"},
        {IntRow, "-7", V::FromInt(0), "0"},
        {IntRow, "", V::FromInt(0), "0"},
        {DoubleRow, "12", V::FromInt(99), "9.9"},
        {DoubleRow, "1.25", V::FromInt(12), "1.2"},
        {DoubleRow, "-.5", V::FromInt(-5), "-0.5"},
        {PasswordRow, "secret12", V::FromText("secret12"), "secret12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* edit = OpenLine(Edge(c.row));
        ASSERT_NE(edit, nullptr);
        // Clears the selected text, so the empty case commits an empty field.
        edit->clear();
        QTest::keyClicks(edit, c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        ExpectOneCommitNotified();
        // Commit clamps to the row's range and keeps one decimal. 250 stores 100, while -7 and
        // empty both store 0. The decimal row stores tenths, so 12 clamps to 99 (shown as 9.9),
        // 1.25 becomes 12 (1.2) and -.5 becomes -5 (-0.5).
        EXPECT_EQ(Edge(c.row)->value, c.stored);
        EXPECT_EQ(Edge(c.row)->valueText, c.shown);
        EXPECT_EQ(grid->EditorWidget(), nullptr);
    }
}

TEST_F(GridTyping, EveryWayOutCommitsTheTypedValueOnce)
{
    enum Path { Enter, KeypadEnter, Escape, ClickOnGrid, HostCommit, FocusElsewhere, ScrollBar };
    const struct
    {
        const char* what;
        Path path;
    } cases[] = {
        {"Enter", Enter},
        {"keypad Enter", KeypadEnter},
        {"Escape", Escape},
        {"click on the grid", ClickOnGrid},
        {"the host's commit", HostCommit},
        {"focus moved elsewhere", FocusElsewhere},
        {"the scroll bar", ScrollBar},
    };
    // Starts at 10 and grows each pass, so every case types a new number (11, 12 and so on), and
    // the stored value proves that pass's own commit.
    int typed = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Also returns the grid to the top, as AddingGroupsReturnsTheListToTheTopEachTime shows,
        // so every pass starts unscrolled.
        grid->UpdateScrollRange();
        QLineEdit* edit = OpenLine(Edge(IntRow));
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, QString::number(++typed));
        switch (c.path) {
        case Enter:
            QTest::keyClick(edit, Qt::Key_Return);
            break;
        case KeypadEnter:
            QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
            break;
        case Escape:
            // Escape commits too; the table expects no path to discard what was typed.
            QTest::keyClick(edit, Qt::Key_Escape);
            break;
        case ClickOnGrid:
            Click(NamePoint(Edge(DoubleRow)));
            break;
        case HostCommit:
            grid->CommitEdit();
            break;
        case FocusElsewhere:
            other->setFocus();
            break;
        case ScrollBar:
            grid->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        }
        ExpectOneCommitNotified();
        EXPECT_EQ(Edge(IntRow)->value, V::FromInt(typed));
        EXPECT_FALSE(Edge(IntRow)->flags & CParameterItem::ROW_EDITING);
        EXPECT_EQ(grid->EditorWidget(), nullptr);
        // A second commit finds nothing open.
        grid->CommitEdit();
        EXPECT_EQ(TakeNotifications(), 0);
    }
}

TEST_F(GridTyping, ClickingAnotherValueCommitsTheFirstAndOpensTheSecond)
{
    QLineEdit* first = OpenLine(Edge(IntRow));
    ASSERT_NE(first, nullptr);
    QTest::keyClicks(first, "33");
    // One click both commits the first editor and opens the second, which shows the decimal row's
    // starting -9.9.
    Click(ValuePoint(Edge(DoubleRow)));
    ExpectOneCommitNotified();
    EXPECT_EQ(Edge(IntRow)->value, V::FromInt(33));
    EXPECT_TRUE(Edge(DoubleRow)->flags & CParameterItem::ROW_EDITING);
    QWidget* second = grid->EditorWidget();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(static_cast<QLineEdit*>(second)->text(), "-9.9");
}

TEST_F(GridTyping, AListCommitsWhenAnItemIsPickedOrItLosesTheFocus)
{
    enum How { Mouse, MouseOnSelected, ArrowKey, Enter, FocusElsewhere };
    const struct
    {
        const char* what;
        How how;
        int32_t stored;
    } cases[] = {
        {"mouse", Mouse, 1}, {"mouse on the selected item", MouseOnSelected, 4}, {"arrow key", ArrowKey, 1},
        {"Enter", Enter, 4}, {"focus moved elsewhere", FocusElsewhere, 4},
    };
    // Gapped holds keys 0, 1 and 4 at positions 0 to 2, with 4 current. Clicking position 1 or
    // pressing Up from position 2 stores 1, while clicking the current item, Enter or focus loss
    // keeps 4.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* list = qobject_cast<QListWidget*>(Open(Edge(GappedList)));
        ASSERT_NE(list, nullptr);
        switch (c.how) {
        case Mouse:
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
            break;
        case MouseOnSelected:
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
            break;
        case ArrowKey:
            QTest::keyClick(list, Qt::Key_Up);
            break;
        case Enter:
            QTest::keyClick(list, Qt::Key_Return);
            break;
        case FocusElsewhere:
            other->setFocus();
            break;
        }
        ExpectOneCommitNotified();
        EXPECT_EQ(Edge(GappedList)->value, V::FromInt(c.stored));
        EXPECT_EQ(grid->EditorWidget(), nullptr);
        // The closed list is gone once the event loop has run.
        QPointer<QListWidget> closed(list);
        // Runs the pending deleteLater, so the QPointer can show that the list was destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(closed.isNull());
        // Restores 4, so every pass starts from the same current item.
        Edge(GappedList)->SetValue(V::FromInt(4));
    }
}

using GridScrolling = GridFixture;

TEST_F(GridScrolling, TheWheelScrollsAnOpenListNotTheGrid)
{
    auto* list = qobject_cast<QListWidget*>(Open(Edge(TenEntryList)));
    ASSERT_NE(list, nullptr);
    list->scrollToTop();
    // Over the grid, the wheel goes to the open list: the list scrolls, the grid stays at 0, the
    // list stays open and nothing commits.
    Wheel(grid, NamePoint(Row(1, 0)), -120);
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    EXPECT_EQ(grid->ScrollPosition(), 0);
    EXPECT_EQ(grid->EditorWidget(), list);
    EXPECT_EQ(TakeNotifications(), 0);
}

TEST_F(GridScrolling, TheWheelDoesNothingWhileANumberIsEdited)
{
    QLineEdit* edit = OpenLine(Edge(IntRow));
    ASSERT_NE(edit, nullptr);
    Wheel(grid, NamePoint(Row(1, 0)), -120);
    // Neither a wheel turn over the grid nor one over the edit scrolls anything or closes the
    // editor.
    Wheel(edit, QPoint(5, 5), -120);
    EXPECT_EQ(grid->ScrollPosition(), 0);
    EXPECT_EQ(grid->EditorWidget(), edit);
    EXPECT_EQ(TakeNotifications(), 0);
}

TEST_F(GridScrolling, TheWheelMovesTheGridOneRowPerTurnWithinItsLimit)
{
    QScrollBar* bar = grid->ScrollBar();
    ASSERT_NE(bar, nullptr);
    const int32_t total = GridGeometry::TotalRows(grid->groups);
    const int32_t page = GridGeometry::Page(grid->CurrentLayout(), grid->RowHeight());
    ASSERT_GT(page, 1);
    // The maximum is the row count less one page, plus one: 40 rows and a 10-row page give 31.
    EXPECT_EQ(bar->maximum(), total - (page - 1));
    EXPECT_EQ(bar->pageStep(), page);

    // Three notches in a single event still move only one row.
    Wheel(grid, NamePoint(Row(1, 0)), -360);
    EXPECT_EQ(grid->ScrollPosition(), 1);
    Wheel(grid, QPoint(5, 5), 120);
    // The second notch up finds position 0 and stays there.
    Wheel(grid, QPoint(5, 5), 120);
    EXPECT_EQ(grid->ScrollPosition(), 0);
    // Over the scroll bar itself the wheel moves one row as well.
    Wheel(bar, QPoint(5, 5), -120);
    EXPECT_EQ(grid->ScrollPosition(), 1);
    bar->setValue(bar->maximum());
    // At the maximum, a further notch down moves nothing.
    Wheel(grid, QPoint(5, 5), -120);
    EXPECT_EQ(grid->ScrollPosition(), bar->maximum());
}

TEST_F(GridScrolling, ScrollingWithAnOpenEditorCommitsItFirst)
{
    QLineEdit* edit = OpenLine(Edge(IntRow));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "77");
    // Paging with an open editor first commits the editor, then moves one page.
    grid->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ExpectOneCommitNotified();
    EXPECT_EQ(Edge(IntRow)->value, V::FromInt(77));
    EXPECT_EQ(grid->ScrollPosition(), grid->ScrollBar()->pageStep());
    // Rows scrolled out of view can no longer be hit.
    Paint();
    EXPECT_TRUE(Edge(IntRow)->rect.IsEmpty());
}

TEST_F(GridScrolling, AddingGroupsReturnsTheListToTheTopEachTime)
{
    // Position 4 moves back to 0 once the range is recomputed.
    grid->ScrollBar()->setValue(4);
    grid->groups.push_back(std::make_unique<CParameterItem>("Extra"));
    grid->UpdateScrollRange();
    EXPECT_EQ(grid->ScrollPosition(), 0);
}

using GridContents = GridFixture;

TEST_F(GridContents, ClearCommitsSilentlyAndEmptiesTheGrid)
{
    QLineEdit* edit = OpenLine(Edge(IntRow));
    ASSERT_NE(edit, nullptr);
    grid->ScrollBar()->setValue(3);
    // Clear drops the open editor without a signal and resets the rows, current row, position and
    // range.
    grid->Clear();
    EXPECT_EQ(TakeNotifications(), 0);
    EXPECT_TRUE(grid->groups.empty());
    EXPECT_EQ(grid->CurrentRow(), nullptr);
    EXPECT_EQ(grid->ScrollPosition(), 0);
    EXPECT_EQ(grid->EditorWidget(), nullptr);
    EXPECT_EQ(grid->ScrollBar()->maximum(), 0);
    Paint();
    // A click where rows used to be finds nothing to open or commit.
    Click(QPoint(200, 30));
    EXPECT_EQ(TakeNotifications(), 0);
}

TEST_F(GridContents, FindItemLooksInTheFirstGroupOfThatName)
{
    // A second group also named General; lookups still return the first one, groups[1].
    grid->groups.push_back(std::make_unique<CParameterItem>("General"));
    const struct
    {
        const char* group;
        const char* row;
        CParameterItem* expected;
    } cases[] = {
        {"General", "", grid->groups[1].get()},
        {"General", "Debounce time", Row(1, 7)},
        {"General", "debounce time", nullptr},
        {"Modbus interface", "Password", Row(4, 5)},
        {"Edge cases", "Password", Edge(PasswordRow)},
        {"general", "", nullptr},
        {"Nowhere", "Password", nullptr},
    };
    // Names match case-sensitively, and an empty row name returns the group header itself.
    for (const auto& c : cases)
        EXPECT_EQ(grid->FindItem(c.group, c.row), c.expected) << c.group << "/" << c.row;
    EXPECT_EQ(grid->GetFontName(), "Verdana");
    grid->SetTitle("TK-320 parameters");
    EXPECT_EQ(grid->GetTitle(), "TK-320 parameters");
}
}  // namespace
