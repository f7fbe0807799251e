// The main window without a device: its layout and first state, the UID
// field, what Enter, Escape, the wheel and clicks do around the grid, and
// closing.

#include "link/DeviceFacts.h"
#include "MainWindowFixture.h"
#include "tests/params/QtPrinters.h"

#include "resources/icons/ProgramIcons.h"
#include "ui/controls/CGroupStatic.h"
#include "ui/controls/CXButton.h"
#include "ui/controls/CXIcon.h"
#include "ui/controls/CXLabel.h"
#include "ui/controls/CXValue.h"
#include "ui/controls/ColorRef.h"
#include "ui/controls/DialogUnits.h"
#include "ui/controls/NumberField.h"
#include "ui/main/DisplayColours.h"

#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Every test opens the English window with device address 17 already in the settings.
class MainWindow : public ::testing::Test, public MainWindowFixture
{
protected:
    void SetUp() override
    {
        // Set before Open so the window reads it while it is built; the UID field then starts at
        // "17" and uidValue at 17.
        settings.deviceAddress = 17;
        ASSERT_TRUE(Open());
    }
};

TEST_F(MainWindow, EveryControlSitsAtItsPlace)
{
    const CCPL_TK3x0Dlg::Controls& ui = Ui();
    // Expected rectangles are in dialog units and are turned into pixels by DialogUnits::ToPixels
    // before the compare, so the table reads like a dialog layout.
    const struct
    {
        const char* what;
        QWidget* control;
        int left, top, width, height;
    } places[] = {
        {"banner", ui.banner, 0, 0, 608, 26},
        {"parameter group", ui.parameterGroup, 268, 30, 335, 371},
        {"grid", ui.grid, 273, 45, 325, 294},
        {"input group", ui.inputGroup, 6, 30, 257, 100},
        {"input row 1", ui.valueRows[0], 14, 43, 241, 25},
        {"input row 2", ui.valueRows[1], 14, 70, 241, 25},
        {"threshold row", ui.valueRows[2], 14, 97, 241, 25},
        {"output group", ui.outputGroup, 6, 136, 257, 100},
        {"output row 1", ui.valueRows[3], 14, 150, 241, 25},
        {"output row 2", ui.valueRows[4], 14, 177, 241, 25},
        {"output row 3", ui.valueRows[5], 14, 204, 241, 25},
        {"relay caption", ui.relayCaption, 12, 241, 123, 12},
        {"relay button", ui.relayButton, 145, 240, 61, 14},
        {"pulse button", ui.pulseButton, 210, 240, 46, 14},
        {"model caption", ui.modelCaption, 12, 258, 123, 12},
        {"state label", ui.stateLabel, 12, 275, 244, 12},
        {"mode label", ui.modeLabel, 12, 292, 244, 12},
        {"command caption", ui.commandCaption, 12, 309, 123, 12},
        {"voltage label", ui.voltageLabel, 12, 326, 244, 12},
        {"UID caption", ui.uidCaption, 12, 343, 123, 12},
        {"UID field", ui.uidField, 166, 343, 53, 14},
        {"connect button", ui.connectButton, 18, 371, 109, 26},
        {"settings button", ui.settingsButton, 146, 371, 109, 26},
        {"load file button", ui.loadFileButton, 297, 343, 136, 24},
        {"save file button", ui.saveFileButton, 297, 371, 136, 24},
        {"read button", ui.readButton, 447, 343, 136, 24},
        {"write button", ui.writeButton, 447, 371, 136, 24},
    };
    for (const auto& p : places)
        EXPECT_EQ(p.control->geometry(), DialogUnits::ToPixels(p.left, p.top, p.width, p.height)) << p.what;
    // The drop-down lists are checked through DialogUnits::DropDownRect, which takes only left,
    // top and width and supplies the height itself.
    EXPECT_EQ(ui.modelSelector->geometry(), DialogUnits::DropDownRect(145, 257, 111));
    EXPECT_EQ(ui.commandList->geometry(), DialogUnits::DropDownRect(145, 309, 111));
    // A closed list must not cover the label below it.
    EXPECT_LE(ui.modelSelector->geometry().bottom(), ui.stateLabel->geometry().top());
    EXPECT_LE(ui.commandList->geometry().bottom(), ui.voltageLabel->geometry().top());
}

TEST_F(MainWindow, FixedSizeWithTitleIconAndMinimiseBox)
{
    // Equal minimum and maximum sizes keep the window at exactly DialogSize(609, 407): the user
    // cannot resize it.
    EXPECT_EQ(window->size(), DialogUnits::DialogSize(609, 407));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The title is the language's MAIN_TITLE with its %s placeholder filled by "1.0.4".
    EXPECT_EQ(window->windowTitle(), Text("MAIN_TITLE").replace("%s", "1.0.4"));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->windowIcon().cacheKey(), window->windowIcon().cacheKey());
    // The background comes from the settings' colour, converted by ColorFromColorRef.
    EXPECT_EQ(window->palette().color(QPalette::Window), ColorFromColorRef(settings.backColor));
}

TEST_F(MainWindow, OpensNotConnectedWithItsTexts)
{
    const CCPL_TK3x0Dlg::Controls& ui = Ui();
    // Not connected: the state reads MAIN_STATUS_DISABLED in the alarm colour at size 11.
    EXPECT_EQ(ui.stateLabel->value, Text("MAIN_STATUS_DISABLED"));
    EXPECT_EQ(ui.stateLabel->valueColor, ColorFromColorRef(DisplayColours::kAlarm));
    EXPECT_EQ(ui.stateLabel->valueSize, 11);
    EXPECT_EQ(ui.modeLabel->value, "-");
    EXPECT_EQ(ui.voltageLabel->value, "-");
    for (CXValue* row : ui.valueRows)
        EXPECT_TRUE(row->isHidden());
    // Rows 0 and 3 are the first of the input and output groups and use the large size 24; the
    // other four use 14.
    EXPECT_EQ(ui.valueRows[0]->valueSize, 24);
    EXPECT_EQ(ui.valueRows[3]->valueSize, 24);
    for (size_t row : {1, 2, 4, 5})
        EXPECT_EQ(ui.valueRows[row]->valueSize, 14) << row;

    // Only controls that need a device start disabled; files, connect, settings, model, UID and
    // grid work without one.
    const struct
    {
        const char* what;
        QWidget* control;
        bool enabled;
    } states[] = {
        {"relay", ui.relayButton, false},
        {"pulse", ui.pulseButton, false},
        {"commands", ui.commandList, false},
        {"read", ui.readButton, false},
        {"write", ui.writeButton, false},
        {"load file", ui.loadFileButton, true},
        {"save file", ui.saveFileButton, true},
        {"connect", ui.connectButton, true},
        {"settings", ui.settingsButton, true},
        {"model", ui.modelSelector, true},
        {"UID", ui.uidField, true},
        {"grid", ui.grid, true},
    };
    for (const auto& s : states)
        EXPECT_EQ(s.control->isEnabled(), s.enabled) << s.what;

    // Each shown text must equal the language's text for its key; the grid title is TK310_TITLE
    // because model entry 0 is selected.
    const struct
    {
        const char* what;
        QString shown;
        const char* key;
    } texts[] = {
        {"parameter group", ui.parameterGroup->title, "IDC_STATIC_PARAM_GROUP"},
        {"input group", ui.inputGroup->title, "IDC_STATIC_INPUT_GROUP"},
        {"output group", ui.outputGroup->title, "IDC_STATIC_OUTPUT_GROUP"},
        {"relay caption", ui.relayCaption->caption, "IDC_STATIC_RELAY"},
        {"model caption", ui.modelCaption->caption, "IDC_STATIC_DEVICE"},
        {"state caption", ui.stateLabel->caption, "IDC_STATIC_STATE"},
        {"mode caption", ui.modeLabel->caption, "IDC_STATIC_MODE"},
        {"command caption", ui.commandCaption->caption, "IDC_STATIC_CMD"},
        {"voltage caption", ui.voltageLabel->caption, "IDC_STATIC_VOLTAGE"},
        {"UID caption", ui.uidCaption->caption, "IDC_STATIC_UID"},
        {"relay button", ui.relayButton->text, "IDC_BUTTON_RELAY_0"},
        {"connect button", ui.connectButton->text, "IDC_BUTTON_CONNECT_0"},
        {"settings button", ui.settingsButton->text, "IDC_BUTTON_SETTINGS"},
        {"load file button", ui.loadFileButton->text, "IDC_BUTTON_FLOAD"},
        {"save file button", ui.saveFileButton->text, "IDC_BUTTON_FSAVE"},
        {"read button", ui.readButton->text, "IDC_BUTTON_DLOAD"},
        {"write button", ui.writeButton->text, "IDC_BUTTON_DSAVE"},
        {"model entry 0", ui.modelSelector->itemText(0), "IDC_COMBO_DEVICE_LIST_0"},
        {"model entry 1", ui.modelSelector->itemText(1), "IDC_COMBO_DEVICE_LIST_1"},
        {"command placeholder", ui.commandList->placeholderText(), "IDC_COMBO_CMD_LIST"},
        {"command 0", ui.commandList->itemText(0), "IDC_COMBO_CMD_LIST_0"},
        {"command 3", ui.commandList->itemText(3), "IDC_COMBO_CMD_LIST_3"},
        {"grid title", ui.grid->GetTitle(), "TK310_TITLE"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(t.shown, Text(t.key)) << t.what;
    EXPECT_EQ(ui.pulseButton->text, "200 ms");
    // Two model entries with the first chosen, four commands with none chosen, so the list shows
    // its placeholder.
    EXPECT_EQ(ui.modelSelector->count(), 2);
    EXPECT_EQ(ui.modelSelector->currentIndex(), 0);
    EXPECT_EQ(ui.commandList->count(), 4);
    EXPECT_EQ(ui.commandList->currentIndex(), -1);
    EXPECT_EQ(ui.uidField->text(), "17");
    EXPECT_EQ(window->uidValue, 17u);
    // The first key the user presses must not switch the model.
    EXPECT_NE(QApplication::focusWidget(), ui.modelSelector);
    // The button's text names it in the failure output.
    for (CXButton* button :
         {ui.connectButton, ui.settingsButton, ui.loadFileButton, ui.saveFileButton, ui.readButton, ui.writeButton})
        EXPECT_FALSE(button->icon.isNull()) << button->text.toStdString();
}

// Every change of the text is read at once, key by key as the user types.
TEST_F(MainWindow, TheUidFieldKeepsItsLastValidNumber)
{
    // Keys are typed one by one over a selected text and each change is checked against 1..247.
    // Traced: "248" passes through "2" and "24" (both valid) and fails on "248", keeping 24 with
    // one message; "x5" fails twice, keeping 1; "99999999999" keeps 99 and fails on the 3rd to
    // 11th digit, so 9 messages.
    const struct
    {
        const char* typed;  // over the whole text; empty: the text deleted
        uint32_t kept;
        size_t messages;  // one for each change that leaves the text wrong
    } cases[] = {
        {"12", 12, 0}, {"247", 247, 0}, {"248", 24, 1}, {"0", 24, 1},
        {"", 24, 1},   {"1", 1, 0},     {"x5", 1, 2},   {"99999999999", 99, 9},
    };
    NumberField* field = Ui().uidField;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.Clear();
        // Selecting all first makes the first typed key replace the whole old text.
        field->selectAll();
        // An empty entry stands for deleting the selected text instead of typing.
        if (*c.typed)
            QTest::keyClicks(field, c.typed);
        else
            QTest::keyClick(field, Qt::Key_Delete);
        EXPECT_EQ(window->uidValue, c.kept);
        // A wrong text is left in the field for the user to correct; only uidValue keeps the last
        // valid number.
        EXPECT_EQ(field->text(), QString::fromLatin1(c.typed)) << "the typed text stays to be corrected";
        const auto shown = messages.Entries();
        // Every message must be the range message for 1..247 in the window's language.
        ASSERT_EQ(shown.size(), c.messages);
        for (const auto& message : shown)
            EXPECT_EQ(message.text, NumberField::RangeMessage(*language, 1, 247));
    }
    EXPECT_EQ(settings.deviceAddress, 17u) << "only connecting or the settings take the number over";
}

TEST_F(MainWindow, EnterAndEscapeEndTheGridEditAndNeverCloseTheWindow)
{
    // The first enabled integer row of the grid.
    CParameterItem* row = EditableNumberRow();
    ASSERT_NE(row, nullptr);
    const CCPL_TK3x0Dlg::Controls& ui = Ui();
    const struct
    {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Enter", Qt::Key_Return, {}},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
        {"Escape", Qt::Key_Escape, {}},
    };
    // Raised before each key, so each pass types a new number (11, 12, 13) and an edit that was
    // not committed would show as an old value.
    int typed = 10;
    for (const auto& k : keys) {
        // A QDialog normally closes on Escape and presses its default button on Enter; here none
        // of these keys on the other controls may close the window or switch the model.
        for (QWidget* focus : std::initializer_list<QWidget*>{ui.uidField, ui.modelSelector, ui.connectButton}) {
            SCOPED_TRACE(std::string(k.what) + " on " + focus->metaObject()->className());
            focus->setFocus();
            QTest::keyClick(focus, k.key, k.modifiers);
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(ui.modelSelector->currentIndex(), 0);
        }
        SCOPED_TRACE(std::string(k.what) + " in the grid's editor");
        QLineEdit* editor = OpenEditor(row);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QString::number(++typed));
        // Escape too is expected to end the edit with the typed number kept, not thrown away.
        QTest::keyClick(editor, k.key, k.modifiers);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(ui.grid->EditorWidget(), nullptr);
        EXPECT_EQ(row->value, CParameterValue::FromInt(typed));
    }
    // The result stays 0: no key accepted the window.
    EXPECT_EQ(window->result(), 0);
}

TEST_F(MainWindow, TheWheelOverTheGridScrollsItWhileTheUidFieldHasTheFocus)
{
    const CCPL_TK3x0Dlg::Controls& ui = Ui();
    // grab() lays the rows out, which gives the scroll bar its range.
    ui.grid->grab();
    ui.uidField->setFocus();
    const QScrollBar* bar = ui.grid->ScrollBar();
    ASSERT_NE(bar, nullptr);
    // The grid needs more rows than fit, or there would be nothing to scroll.
    ASSERT_GT(bar->maximum(), 0);
    const int before = bar->value();
    // Delivered where the window system delivers it: to the control under
    // the pointer.
    const QPoint inGrid = ui.grid->geometry().topLeft() + QPoint(40, 40);
    QWidget* under = window->childAt(inGrid);
    ASSERT_NE(under, nullptr);
    const QPointF local = under->mapFrom(window.get(), inGrid);
    // A delta of -120 on the y axis is one wheel notch towards the user, which scrolls down and so
    // raises the bar's value.
    QWheelEvent wheel(local, under->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &wheel);
    EXPECT_GT(bar->value(), before);
    // The wheel must not move the focus or change the UID field: it belongs to the grid under the
    // pointer.
    EXPECT_EQ(QApplication::focusWidget(), ui.uidField);
    EXPECT_EQ(ui.uidField->text(), "17");
}

TEST_F(MainWindow, AClickOutsideTheGridCommitsItsOpenEdit)
{
    CParameterItem* row = EditableNumberRow();
    ASSERT_NE(row, nullptr);
    const CCPL_TK3x0Dlg::Controls& ui = Ui();
    const struct
    {
        const char* what;
        QWidget* control;
        Qt::MouseButton button;
    } clicks[] = {
        {"banner", ui.banner, Qt::LeftButton},
        {"state label", ui.stateLabel, Qt::LeftButton},
        {"input group frame", ui.inputGroup, Qt::RightButton},
        {"a disabled button", ui.readButton, Qt::LeftButton},
        {"UID field", ui.uidField, Qt::RightButton},
    };
    // Starts at 20, so the first click commits 21, the next 22, and so on.
    int typed = 20;
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.what);
        QLineEdit* editor = OpenEditor(row);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QString::number(++typed));
        // Where the click lands on the window, as the window system delivers it.
        const QPoint at = c.control->geometry().center();
        // childAt() gives null where no child lies under the point; then the window itself gets
        // the click.
        QWidget* target = window->childAt(at) ? window->childAt(at) : window.get();
        QTest::mouseClick(target, c.button, {}, target->mapFrom(window.get(), at));
        EXPECT_EQ(ui.grid->EditorWidget(), nullptr);
        EXPECT_EQ(row->value, CParameterValue::FromInt(typed));
        // The committed number also marks the row as changed.
        EXPECT_TRUE(row->IsChanged());
        // Lets pending events settle before the next pass opens the editor again.
        QApplication::processEvents();
    }
}

TEST_F(MainWindow, OnlyTheUsersChoiceOfModelRebuildsTheGrid)
{
    const CCPL_TK3x0Dlg::Controls& ui = Ui();
    // Setting the index here counts as the user's choice and rebuilds the grid for the TK320.
    ui.modelSelector->setCurrentIndex(1);
    EXPECT_EQ(ui.grid->GetTitle(), Text("TK320_TITLE"));
    const CParameterItem* firstGroup = ui.grid->groups.front().get();
    // The catalogue build selects the device's entry itself.
    window->SelectEntry(0);
    EXPECT_EQ(window->SelectedEntry(), 0);
    // The same first group object shows that selecting the entry from code did not rebuild the
    // grid, so the title stays TK320's even with entry 0 selected.
    EXPECT_EQ(ui.grid->groups.front().get(), firstGroup);
    EXPECT_EQ(ui.grid->GetTitle(), Text("TK320_TITLE"));
}

TEST_F(MainWindow, ClosingClearsTheGridAndEndsTheWindow)
{
    ASSERT_FALSE(Ui().grid->groups.empty());
    window->close();
    EXPECT_FALSE(window->isVisible());
    // Closing empties the grid's groups.
    EXPECT_TRUE(Ui().grid->groups.empty());
    EXPECT_EQ(window->result(), QDialog::Rejected);
    // Closing this untouched window shows no message.
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(MainWindow, ALaterCopyBringsItForwardOnlyByItsExactTitle)
{
    // Only the exact title brings the window forward; a trailing space, other letter case or an
    // empty title are refused.
    const QString title = window->windowTitle();
    const struct
    {
        QString asked;
        bool forward;
    } cases[] = {
        {title, true},
        {title + " ", false},
        {title.toUpper(), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked.toStdString());
        // Minimised before each case, so whether the request restored it shows in isMinimized().
        window->showMinimized();
        QApplication::processEvents();
        ASSERT_TRUE(window->isMinimized());
        EXPECT_EQ(window->BringForwardIfTitled(c.asked), c.forward);
        QApplication::processEvents();
        // A refused request leaves the window minimised; in both cases it stays visible.
        EXPECT_EQ(window->isMinimized(), !c.forward);
        EXPECT_TRUE(window->isVisible());
    }
}

// Rows change only where a tick differs, and a row that showed a fault
// shows the next value in the normal colour.
TEST_F(MainWindow, TicksShowTheirRowsAndHideTheOthers)
{
    const CCPL_TK3x0Dlg::Controls& ui = Ui();
    // In mode 4 an input of 9999 is shown as TXT_BREAK in the alarm colour; output row 3 stays
    // hidden while row 5 is shown with an icon.
    LiveValues live{.online = 1, .modelId = DeviceFacts::kTk310, .version = 20, .inputValue = 9999, .mode = 4};
    window->ShowLiveValues(live);
    EXPECT_FALSE(ui.valueRows[0]->isHidden());
    EXPECT_EQ(ui.valueRows[0]->value, Text("TXT_BREAK"));
    EXPECT_EQ(ui.valueRows[0]->valueColor, ColorFromColorRef(DisplayColours::kAlarm));
    EXPECT_TRUE(ui.valueRows[3]->isHidden());
    EXPECT_FALSE(ui.valueRows[5]->isHidden());
    EXPECT_FALSE(ui.valueRows[5]->icon.isNull());

    // Mode 2 with 250 shows "2.50", two decimals, and the row that showed the fault goes back to
    // the normal value colour.
    live.mode = 2;
    live.inputValue = 250;
    window->ShowLiveValues(live);
    EXPECT_EQ(ui.valueRows[0]->value, "2.50");
    EXPECT_EQ(ui.valueRows[0]->valueColor, ColorFromColorRef(DisplayColours::kValue));
    EXPECT_EQ(ui.modeLabel->value, Text("MAIN_DEV_MODE_VOLT"));

    // Mode 9 hides every value row, while the mode label keeps the last known mode.
    live.mode = 9;
    window->ShowLiveValues(live);
    for (CXValue* row : ui.valueRows)
        EXPECT_TRUE(row->isHidden());
    EXPECT_EQ(ui.modeLabel->value, Text("MAIN_DEV_MODE_VOLT")) << "an unknown mode keeps the label";
}

TEST_F(MainWindow, AnotherModelOnlineShowsTheWindowNotConnected)
{
    window->ShowLiveValues({.online = 1, .modelId = DeviceFacts::kTk310, .version = 20, .mode = 0});
    // Connected: MAIN_STATUS_CONNECTED with its %u placeholder filled by the version, 20.
    ASSERT_EQ(Ui().stateLabel->value, Text("MAIN_STATUS_CONNECTED").replace("%u", "20"));
    // A model id other than the TK310 selected in the window counts as not connected.
    window->ShowLiveValues({.online = 1, .modelId = 30, .version = 20, .mode = 0});
    EXPECT_EQ(Ui().stateLabel->value, Text("MAIN_STATUS_DISABLED"));
    for (CXValue* row : Ui().valueRows)
        EXPECT_TRUE(row->isHidden());
    // Reading stays disabled while the window counts as not connected.
    EXPECT_FALSE(Ui().readButton->isEnabled());
}

}  // namespace
