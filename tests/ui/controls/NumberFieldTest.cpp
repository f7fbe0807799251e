/*
 * Checks that a NumberField accepts only whole numbers inside its range and reports any other
 * entry with a single warning that names the range. It also checks that the static Parse covers
 * all of uint32_t on its own.
 */
#include "ui/controls/NumberField.h"

#include "app/CLanguage.h"
#include "RecordingMessages.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct ReadCase
{
    const char* text;
    std::optional<uint32_t> value;  // nothing: the message is shown
};

TEST(NumberField, ReadsValidNumbersAndNamesTheRangeOtherwise)
{
    // Surrounding spaces and leading zeros are accepted; a sign, an inner space, letters, values
    // outside 1 to 247 and anything past uint32_t all fail the same way.
    const ReadCase cases[] = {
        {"1", 1u},
        {"247", 247u},
        {" 12 ", 12u},
        {"007", 7u},
        {"0", std::nullopt},
        {"248", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+5", std::nullopt},
        {"1 2", std::nullopt},
        {"12a", std::nullopt},
        {"4294967296", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    CLanguage language;  // empty: the built-in texts answer
    NumberField field(1, 247);
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh recorder for each case, so the single message counted belongs to that case
        // alone.
        RecordingMessages messages;
        field.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(field.Read(messages, language), c.value);
        EXPECT_EQ(field.text(), QString::fromLatin1(c.text)) << "the typed text is kept";
        if (c.value) {
            EXPECT_TRUE(messages.Entries().empty());
        } else {
            ASSERT_EQ(messages.Entries().size(), 1u);
            EXPECT_EQ(messages.Entries()[0].text, "Enter a whole number from 1 to 247.");
            EXPECT_EQ(messages.Entries()[0].icon, UserMessages::Icon::Warning);
        }
    }
}

TEST(NumberField, ParseTakesTheWholeUnsignedRange)
{
    EXPECT_EQ(NumberField::Parse("4294967295"), 4294967295u);
    EXPECT_EQ(NumberField::Parse("4294967296"), std::nullopt);
    EXPECT_EQ(NumberField::Parse("\xd9\xa3"), std::nullopt) << "only ASCII digits";
}

}  // namespace
