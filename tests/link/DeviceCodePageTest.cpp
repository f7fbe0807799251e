/*
 * Checks the one-byte-per-character conversion between texts and device bytes. Characters up to
 * U+00FF map to the byte of the same value, and any character beyond becomes a question mark.
 * Every byte from 1 to 255 comes back unchanged after a round trip.
 */
#include "link/DeviceCodePage.h"

#include <gtest/gtest.h>

namespace {

struct CodePageCase
{
    const char* name;
    QString text;
    QByteArray bytes;
};

void PrintTo(const CodePageCase& c, std::ostream* os)
{
    *os << c.name;
}

class ToDevice : public testing::TestWithParam<CodePageCase>
{};

TEST_P(ToDevice, OneBytePerCharacter)
{
    EXPECT_EQ(DeviceCodePage::FromText(GetParam().text), GetParam().bytes);
}

// The surrogate pair yields a single question mark, so five characters give five bytes even though
// they take six UTF-16 units.
INSTANTIATE_TEST_SUITE_P(Texts, ToDevice,
                         testing::Values(CodePageCase{"Ascii", "zetra1", "zetra1"}, CodePageCase{"Empty", "", ""},
                                         CodePageCase{"Latin1", QString::fromUtf8("\xC3\xA9\xC3\xBF"), "\xE9\xFF"},
                                         // a character beyond one byte, and one made of a surrogate pair
                                         CodePageCase{"Beyond",
                                                      QString::fromUtf8("a\xE2\x82\xAC"
                                                                        "b\xF0\x9F\x98\x80"
                                                                        "c"),
                                                      "a?b?c"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(FromDevice, EveryByteComesBackUnchanged)
{
    QByteArray all;
    // Starting at 1 leaves byte 0 out of the round trip. The size check shows each byte becomes
    // exactly one character.
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    const QString text = DeviceCodePage::ToText(all);
    EXPECT_EQ(text.size(), 255);
    EXPECT_EQ(DeviceCodePage::FromText(text), all);
}

}  // namespace
