/*
 * Tests the ParameterText functions that turn typed or configured text into values. IntFromText
 * and ScaledFromText read a leading number and saturate or clamp it. The filters drop characters
 * an editor does not accept and report whether anything was removed. TruncateScaled turns a real
 * into a scaled integer, and SplitList with ParseEntry break a "value=text|value=text" list into
 * entries. Each test runs a case table in a loop and streams the input into the failure message.
 */
#include "QtPrinters.h"

#include "params/ParameterText.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ParameterText;

namespace {
constexpr int32_t int32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t int32Min = std::numeric_limits<int32_t>::min();

TEST(IntFromText, ReadsTheLeadingNumberAndSaturates)
{
    // Leading blanks are skipped and one sign is allowed. Reading stops at the first non-digit, so
    // "12-3" gives 12 and "--5" gives 0. Values past the int32 limits saturate, including far
    // longer digit strings.
    const struct
    {
        const char16_t* text;
        int32_t expected;
    } cases[] = {
        {u"12-3", 12},
        {u"--5", 0},
        {u"", 0},
        {u"-", 0},
        {u"  42", 42},
        {u"\t-8x", -8},
        {u"+7", 7},
        {u"0012", 12},
        {u"abc", 0},
        {u"2147483647", int32Max},
        {u"2147483648", int32Max},
        {u"99999999999", int32Max},
        {u"-2147483648", int32Min},
        {u"-2147483649", int32Min},
        {u"-999999999999999999999999", int32Min},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntFromText(QString::fromUtf16(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();
}

TEST(TextFilters, KeepOnlyTheAcceptedCharactersInOrder)
{
    enum class Filter { Int, Double, Password8, Password0 };
    // The int filter keeps digits and '-' at any position, and the double filter also keeps '.'
    // but drops ','. A password is first cut to its maximum by keeping the first max - 1
    // characters and the last one: "ab-cdefghi" becomes "ab-cdefi". Then everything but letters
    // and digits of the Latin alphabet is dropped, giving "abcdefi". The flag is true only when
    // the text lost characters.
    const struct
    {
        Filter filter;
        const char16_t* text;
        const char16_t* expected;
        bool removed;
    } cases[] = {
        {Filter::Int, u"a1b-2", u"1-2", true},
        {Filter::Int, u"-12--3", u"-12--3", false},
        {Filter::Int, u"1.5", u"15", true},
        {Filter::Double, u"1,5.x-", u"15.-", true},
        {Filter::Double, u"-.5", u"-.5", false},
        {Filter::Password8, u"abcdefghi", u"abcdefgi", true},
        {Filter::Password8, u"ab-c", u"abc", true},
        {Filter::Password8, u"", u"", false},
        {Filter::Password8, u"Ab3dEf7h", u"Ab3dEf7h", false},
        {Filter::Password8, u"abcdefghijk", u"abcdefgk", true},
        {Filter::Password8, u"ab cd!", u"abcd", true},
        {Filter::Password8, u"пароль1", u"1", true},
        // The cut comes first, then the character filter.
        {Filter::Password8, u"ab-cdefghi", u"abcdefi", true},
        {Filter::Password0, u"abc", u"", true},
    };
    for (const auto& c : cases) {
        QString text = QString::fromUtf16(c.text);
        bool removed = false;
        switch (c.filter) {
        case Filter::Int:
            removed = FilterInt(text);
            break;
        case Filter::Double:
            removed = FilterDouble(text);
            break;
        case Filter::Password8:
            removed = FilterPassword(text, 8);
            break;
        case Filter::Password0:
            removed = FilterPassword(text, 0);
            break;
        }
        EXPECT_EQ(text, QString::fromUtf16(c.expected)) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(removed, c.removed) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(ScaledFromText, ReadsTheLeadingNumberScalesTruncatesAndClamps)
{
    // The leading number is scaled, truncated toward zero and clamped. For example, "12" * 10 =
    // 120 clamps to 99, and "1.25" gives 12.5, truncated to 12. "1.2.3" stops at the second dot,
    // and "5-3" reads 5, giving 50. An unreadable or empty text reads 0, which is then clamped up
    // to a minimum of 5.
    const struct
    {
        const char* text;
        int32_t scale, min, max, expected;
    } cases[] = {
        {"12", 10, -99, 99, 99},
        {"1.25", 10, -99, 99, 12},
        {"-.5", 10, -99, 99, -5},
        {"-9.9", 10, -99, 99, -99},
        {"1.2.3", 10, -99, 99, 12},
        {"-", 10, -99, 99, 0},
        {"", 10, -99, 99, 0},
        {".", 10, -99, 99, 0},
        {"5.", 10, -99, 99, 50},
        {"5-3", 10, -99, 99, 50},
        {"", 10, 5, 99, 5},
        // Two decimals: the product falls just below the integer.
        {"655.31", 100, 0, 6553500, 65530},
        {"999999999999999", 10, -99, 99, 99},
        {"-999999999999999", 10, -99, 99, -99},
        {"99999999999", 1, int32Min, int32Max, int32Max},
        {"250", 1, 0, 100, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaledFromText(QString::fromLatin1(c.text), c.scale, c.min, c.max), c.expected) << c.text;
}

TEST(ScaledFromText, ANumberTooLongForADoubleStillCountsAsBeyondTheRange)
{
    // More digits than a double can hold: the number reads as infinitely
    // large, which lies above max (or below min), not as unreadable.
    const QString digits(400, u'9');
    const struct
    {
        QString text;
        int32_t expected;
    } cases[] = {
        {digits, 99},
        {u'-' + digits, -99},
        {digits + QStringLiteral(".5"), 99},
    };
    // Only the first eight characters go into the failure message, to keep it short.
    for (const auto& c : cases)
        EXPECT_EQ(ScaledFromText(c.text, 10, -99, 99), c.expected) << c.text.left(8).toStdString();
}

TEST(ScaledFromText, OneDecimalConvertsEveryDisplayedValueExactly)
{
    // Formats each of the 199999 one-decimal values from -9999.9 to 9999.9 with %.1f and requires
    // the exact integer back.
    for (int32_t scaled = -99999; scaled <= 99999; ++scaled) {
        const QString shown = QString::asprintf("%.1f", scaled / 10.0);
        ASSERT_EQ(ScaledFromText(shown, 10, -99999, 99999), scaled) << shown.toStdString();
    }
}

TEST(TruncateScaled, TruncatesTowardZeroAndSaturates)
{
    // -9.9 * 10 gives -99, 9.99 * 10 = 99.9 truncates to 99, and -0.05 * 10 = -0.5 truncates to 0.
    EXPECT_EQ(TruncateScaled(-9.9, 10), -99);
    EXPECT_EQ(TruncateScaled(9.99, 10), 99);
    EXPECT_EQ(TruncateScaled(-0.05, 10), 0);
    EXPECT_EQ(TruncateScaled(1e12, 10), int32Max);
    EXPECT_EQ(TruncateScaled(-1e12, 10), int32Min);
}

TEST(SplitList, CutsAtEveryBarWithoutTrimming)
{
    // An empty string gives no entries, and a trailing bar adds no empty entry. Leading and inner
    // empty parts are kept, and spaces stay as they are.
    const struct
    {
        const char* list;
        QStringList expected;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a|b|", {"a", "b"}},
        {"a||b", {"a", "", "b"}},
        {"|a", {"", "a"}},
        {"|", {""}},
        {" 0 = Off | 1=On", {" 0 = Off ", " 1=On"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitList(QString::fromLatin1(c.list)), c.expected) << c.list;
}

TEST(ParseEntry, SplitsAtTheFirstEqualsSign)
{
    // An entry without '=' gives nothing. The value part is trimmed, and a part that is empty or
    // not a number reads 0. The text after the first '=' is trimmed and may be empty.
    const struct
    {
        const char* entry;
        bool hasValue;
        int32_t value;
        const char* text;
    } cases[] = {
        {"  2 = Two  ", true, 2, "Two"},
        {"A=B=C", true, 0, "B=C"},
        {"-3=minus", true, -3, "minus"},
        {"=x", true, 0, "x"},
        {"7=", true, 7, ""},
        {"Off", false, 0, ""},
        {"", false, 0, ""},
    };
    for (const auto& c : cases) {
        const std::optional<ListEntry> parsed = ParseEntry(QString::fromLatin1(c.entry));
        ASSERT_EQ(parsed.has_value(), c.hasValue) << c.entry;
        if (parsed) {
            EXPECT_EQ(parsed->value, c.value) << c.entry;
            EXPECT_EQ(parsed->text, QString::fromLatin1(c.text)) << c.entry;
        }
    }
}
}  // namespace
