// The value input dialog: its check of every change of the edit box, how it
// opens, and how it ends.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <cctype>
#include <limits>
#include <optional>
#include <vector>

#include "DialogTestSupport.h"
#include "RecordingMessages.h"
#include "ui/controls/CXButton.h"
#include "ui/dialogs/CInputDlg.h"
#include "ui/dialogs/InputCheck.h"

namespace {

// Defines only the four texts the entry check can show, so each expected message below is one of
// them with %u filled in: MSG_VALUE_NOT_GREAT with 999999999 reads "At most 999999999".
const char* const kLanguage = "MSG_TITLE_INPUT_ERR=Input error\n"
                              "MSG_VALUE_IMPOSIBLE=No number\n"
                              "MSG_VALUE_NOT_GREAT=At most %u\n"
                              "MSG_VALUE_NOT_LESS=At least %u\n";

// Nine digits, so 1000000000 is the smallest typed number above it.
constexpr uint32_t kCounterMax = 999999999;

// One change of the edit box, the range it is checked against, and everything expected after the
// check.
struct EntryCase
{
    const char* entered;  // what the box holds after the user's edit
    uint32_t minValue;
    uint32_t maxValue;
    const char* shown;  // what it holds after the check
    // Warning texts in the order they are shown; empty when the entry passes.
    std::vector<const char*> messages;
    // The dialog's value after the check.
    uint32_t value;
    bool selected;  // the whole text is selected
};

// gtest prints a failing case through this overload, naming it by its text and range.
void PrintTo(const EntryCase& c, std::ostream* out)
{
    *out << "\"" << c.entered << "\" in " << c.minValue << ".." << c.maxValue;
}

// The entered text as a test name: "12-3" is "12Minus3", " 7 " is "Space7Space".
std::string EnteredName(const ::testing::TestParamInfo<EntryCase>& param)
{
    std::string name;
    // Test names may hold only letters, digits and underscores, so every other character is
    // spelled out or replaced: "12a3" stays "12a3".
    for (const char* p = param.param.entered; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
        else if (*p == '-')
            name += "Minus";
        else if (*p == ' ')
            name += "Space";
        else
            name += '_';
    }
    // gtest rejects an empty name, so the empty entry becomes "Nothing".
    return name.empty() ? "Nothing" : name;
}

class InputEntry : public ::testing::TestWithParam<EntryCase>
{};

TEST_P(InputEntry, IsCheckedAndCorrectedAsItIsTyped)
{
    const EntryCase& c = GetParam();
    dialog_test::TemporaryLanguage language(kLanguage);
    RecordingMessages messages;
    // The box starts at the minimum, a value every range accepts, so opening brings no message, as
    // the next asserts check.
    const uint32_t initial = c.minValue;
    CInputDlg dialog(QStringLiteral("Counter"), QStringLiteral("New value:"), c.minValue, c.maxValue, initial, nullptr,
                     &messages, language.Table());
    // Found by object name; a renamed box fails here rather than in the checks below.
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("value"));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(messages.Entries().empty());

    // Typed over the whole text, or pasted: one change of the box.
    edit->selectAll();
    // Insert replaces the selection in one edit, so the check runs once on the whole entered text
    // rather than per character.
    edit->insert(QString::fromUtf8(c.entered));

    EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(dialog.value, c.value);
    // A corrected entry is left fully selected so the next keystroke replaces it; an accepted one
    // is not.
    EXPECT_EQ(edit->hasSelectedText() && edit->selectedText() == edit->text(), c.selected);
    const auto entries = messages.Entries();
    // Sizes are compared first so the loop never reads past either list.
    ASSERT_EQ(entries.size(), c.messages.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].text, QString::fromUtf8(c.messages[i]));
        // The caption is MSG_TITLE_INPUT_ERR from kLanguage.
        EXPECT_EQ(entries[i].caption, "Input error");
        EXPECT_EQ(entries[i].icon, UserMessages::Icon::Warning);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputEntry,
    ::testing::Values(EntryCase{"1234", 0, kCounterMax, "1234", {}, 1234, false},
                      EntryCase{"1000000000", 0, kCounterMax, "999999999", {"At most 999999999"}, kCounterMax, true},
                      EntryCase{"", 0, kCounterMax, "0", {"No number"}, 0, true},
                      EntryCase{"12a3", 0, kCounterMax, "123", {}, 123, false},
                      EntryCase{" 7 ", 0, kCounterMax, "7", {}, 7, false},
                      // The minus negates modulo 2^32: 4294967291, above the maximum.
                      EntryCase{"-5", 0, kCounterMax, "999999999", {"At most 999999999"}, kCounterMax, true},
                      EntryCase{"-", 0, kCounterMax, "0", {"No number"}, 0, true},
                      // A number ends at the first other character.
                      EntryCase{"12-3", 0, kCounterMax, "12-3", {}, 12, false},
                      // More than 32 bits is above every maximum, whatever is left of it modulo 2^32.
                      EntryCase{"4294967296", 0, kCounterMax, "999999999", {"At most 999999999"}, kCounterMax, true},
                      EntryCase{"5", 10, 500, "10", {"At least 10"}, 10, true},
                      // The "0" that replaces no number is checked in its turn.
                      EntryCase{"x", 10, 500, "10", {"No number", "At least 10"}, 10, true},
                      EntryCase{"500", 10, 500, "500", {}, 500, false}),
    EnteredName);

// In "1a2b|3" the '|' is an ordinary character, removed like the letters. Only the two removed
// before position 4 move the caret, so it goes from 4 to 2, between "12" and "3".
TEST(InputCheck, RemovedCharactersLeaveTheCaretWhereTheyWere)
{
    const InputCheck check = InputCheck::Run(QStringLiteral("1a2b|3"), 4, 0, kCounterMax);
    EXPECT_EQ(check.text, "123");
    EXPECT_EQ(check.cursor, 2);
    EXPECT_FALSE(check.selectAll);
}

TEST(InputCheck, ReadsNumbersAsTheUnsignedConversionDoes)
{
    // As these rows expect, a value past 32 bits stops at 4294967295 and a leading minus negates
    // modulo 2^32. So "-1" and "-4294967296" both give 4294967295. Only one sign is read, and the
    // digits must come right after it.
    const std::pair<const char*, std::optional<uint32_t>> cases[] = {
        {"0", 0u},
        {"007", 7u},
        {"4294967295", 4294967295u},
        {"4294967296", 4294967295u},
        {"-1", 4294967295u},
        {"-4294967296", 4294967295u},
        {"+12", 12u},
        {"12-3", 12u},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"--1", std::nullopt},
        {"a1", std::nullopt},
    };
    // The streamed text names the failing row.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(InputCheck::ReadUnsigned(QString::fromLatin1(text)), expected) << text;
}

TEST(InputDialog, OpensWithTheValueAndNoMessage)
{
    RecordingMessages messages;
    // No language is given, so the dialog uses its default table.
    CInputDlg dialog(QStringLiteral("Counter"), QStringLiteral("New value:"), 0, kCounterMax, 1234, nullptr, &messages);
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("value"))->text(), "1234");
    EXPECT_EQ(dialog.value, 1234u);
    EXPECT_TRUE(messages.Entries().empty());
    EXPECT_EQ(dialog.windowTitle(), "Counter");
    // The close box is checked through the window flags.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint) << "no close box";
}

TEST(InputDialog, OpeningAboveTheMaximumCorrectsAtOnce)
{
    dialog_test::TemporaryLanguage language(kLanguage);
    RecordingMessages messages;
    // 1500000000 fits in 32 bits but is above the maximum. The constructor runs the same check as
    // an edit, so text and value drop to 999999999 with one warning.
    CInputDlg dialog(QStringLiteral("Counter"), QString(), 0, kCounterMax, 1500000000, nullptr, &messages,
                     language.Table());
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("value"))->text(), "999999999");
    EXPECT_EQ(dialog.value, kCounterMax);
    EXPECT_EQ(messages.Texts(), std::vector<QString>{"At most 999999999"});
}

// Buttons take their captions from the language, with the fixed texts for a
// file that lacks them.
TEST(InputDialog, ButtonCaptionsComeFromTheLanguage)
{
    RecordingMessages messages;
    // A default CLanguage has no file loaded, so the dialog falls back on its fixed captions.
    const CLanguage builtInOnly;
    CInputDlg fallback(QString(), QString(), 0, 10, 1, nullptr, &messages, builtInOnly);
    EXPECT_EQ(fallback.findChild<CXButton*>(QStringLiteral("ok"))->text, "OK");
    EXPECT_EQ(fallback.findChild<CXButton*>(QStringLiteral("cancel"))->text, "Отмена");

    // The english file read from the source tree supplies its own cancel text. One recorder serves
    // both dialogs, since neither shows a message.
    dialog_test::ShippedLanguage english(QStringLiteral("english.lng"));
    CInputDlg translated(QString(), QString(), 0, 10, 1, nullptr, &messages, english.Table());
    EXPECT_EQ(translated.findChild<CXButton*>(QStringLiteral("cancel"))->text, "Cancel");
}

struct EndCase
{
    const char* name;
    int key;  // 0: a click on the button named `button`
    const char* button;
    // The QDialog result expected once the dialog has closed.
    int result;
};

void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.name;
}

class InputDialogEnd : public ::testing::TestWithParam<EndCase>
{};

TEST_P(InputDialogEnd, EndsWithItsResultAndTheLastAcceptedNumber)
{
    const EndCase& c = GetParam();
    RecordingMessages messages;
    CInputDlg dialog(QString(), QString(), 0, kCounterMax, 1234, nullptr, &messages);
    // Shown so that focus, key and mouse events reach the widgets.
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("value"));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    // Appending 5 gives 12345, within range, so it is taken without a message. The value must then
    // be 12345 whichever way the dialog ends.
    QTest::keyClicks(edit, QStringLiteral("5"));
    ASSERT_EQ(edit->text(), "12345");

    // Key cases go to the focused edit box; button cases click the button found by object name.
    if (c.key)
        dialog_test::PressKey(dialog, c.key);
    else
        QTest::mouseClick(dialog.findChild<CXButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), c.result);
    // A rejected end also keeps the last accepted number in value; the result tells the caller
    // whether to use it.
    EXPECT_EQ(dialog.value, 12345u);
}

// Each test is named after its case.
INSTANTIATE_TEST_SUITE_P(Ways, InputDialogEnd,
                         ::testing::Values(EndCase{"Enter", Qt::Key_Return, nullptr, QDialog::Accepted},
                                           EndCase{"KeypadEnter", Qt::Key_Enter, nullptr, QDialog::Accepted},
                                           EndCase{"Escape", Qt::Key_Escape, nullptr, QDialog::Rejected},
                                           EndCase{"OkButton", 0, "ok", QDialog::Accepted},
                                           EndCase{"CancelButton", 0, "cancel", QDialog::Rejected}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
