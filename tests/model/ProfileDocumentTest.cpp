/*
 * Table-driven tests pin down how ProfileDocument reads and edits INI-style text. FromBytes parses
 * raw bytes, GetString looks up an entry with a fallback, SetString edits the lines in place, and
 * Lines and ToBytes expose the result. The last two tests write bytes and parse them again to
 * check the round trip.
 */
#include "model/ProfileDocument.h"

#include <gtest/gtest.h>

namespace {

struct LookupCase
{
    const char* name;
    QByteArray bytes;
    const char* section;
    const char* key;
    QString expected;
};

void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << c.name;
}

// A fallback that no case stores, so a missing entry is told apart from an empty value.
const QString kDefault = QStringLiteral("not found");

class ProfileLookup : public testing::TestWithParam<LookupCase>
{};

TEST_P(ProfileLookup, FindsTheValueTheProfileFunctionsWould)
{
    const LookupCase& c = GetParam();
    const ProfileDocument document = ProfileDocument::FromBytes(c.bytes);
    EXPECT_EQ(document.GetString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), kDefault), c.expected);
}

// A value of 300 characters, longer than the 128 a value is cut to.
const QByteArray kLongValueFile = "[S]\nk=" + QByteArray(300, 'x') + "\n";

// Lookups ignore the case of section and key and trim spaces and tabs around key, value and
// bracketed name. They accept LF, CRLF or a lone CR, skip a leading byte order mark and lines that
// are neither section nor entry, and use the first match only. A key found only in a second
// section of the same name is missed, so only the first such section is searched. One matching
// pair of quotes is dropped before the cut to 128 characters, so 200 quoted q's give 128. A value
// that is not valid UTF-8 is taken as Latin-1 as a whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileLookup,
    testing::Values(
        LookupCase{"CaseOfSectionAndKeyIgnored", "[settings]\r\n100:0=5\r\n", "SETTINGS", "100:0", "5"},
        LookupCase{"MixedCaseKey", "[SETTINGS]\nAppVersion=1\n", "settings", "APPVERSION", "1"},
        LookupCase{"SpacesAroundEqualsAndValue", "[S]\n  k  =   a b  \n", "S", "k", "a b"},
        LookupCase{"TabsTrimmed", "[S]\n\tk\t=\tv\t\n", "S", "k", "v"},
        LookupCase{"SpacesInsideSectionBrackets", "  [ S ]  \nk=v\n", "S", "k", "v"},
        LookupCase{"CrLfLineEnds", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n", "B", "k", "2"},
        LookupCase{"LoneCrLineEnds", "[A]\rk=1\r[B]\rk=2\r", "B", "k", "2"},
        LookupCase{"ByteOrderMark", "\xEF\xBB\xBF[S]\r\nk=v\r\n", "S", "k", "v"},
        LookupCase{"NoFinalLineBreak", "[S]\nk=v", "S", "k", "v"},
        LookupCase{"FirstOfDuplicateKeys", "[S]\nk=first\nK=second\n", "S", "k", "first"},
        LookupCase{"FirstOfDuplicateSections", "[S]\nk=first\n[s]\nk=second\n", "S", "k", "first"},
        LookupCase{"KeyOnlyInSecondDuplicateSection", "[S]\na=1\n[S]\nk=2\n", "S", "k", kDefault},
        LookupCase{"EmptyValueIsNotMissing", "[S]\nk=\n", "S", "k", ""},
        LookupCase{"SecondEqualsBelongsToValue", "[S]\nk=a=b\n", "S", "k", "a=b"},
        LookupCase{"MissingKey", "[S]\na=1\n", "S", "k", kDefault},
        LookupCase{"MissingSection", "[T]\nk=1\n", "S", "k", kDefault},
        LookupCase{"KeyOfAnotherSection", "[S]\n[T]\nk=1\n", "S", "k", kDefault},
        LookupCase{"EntryBeforeAnySection", "k=1\n[S]\n", "S", "k", kDefault},
        LookupCase{"EmptyFile", "", "S", "k", kDefault},
        LookupCase{"JunkLinesIgnored", "garbage\n[S]\n%%%\n]]]\n[broken\nk=v\n", "S", "k", "v"},
        LookupCase{"CommentLineIsNoEntry", "[S]\n;k=commented\nk=v\n", "S", "k", "v"},
        LookupCase{"UnclosedSectionIsNoSection", "[S\nk=v\n", "S", "k", kDefault},
        LookupCase{"DoubleQuotesDropped", "[S]\nk=\"1500\"\n", "S", "k", "1500"},
        LookupCase{"SingleQuotesDropped", "[S]\nk = 'a b' \n", "S", "k", "a b"},
        LookupCase{"SpacesInsideQuotesKept", "[S]\nk=\" a \"\n", "S", "k", " a "},
        LookupCase{"OnlyOnePairOfQuotesDropped", "[S]\nk=\"\"v\"\"\n", "S", "k", "\"v\""},
        LookupCase{"EmptyQuotedValue", "[S]\nk=\"\"\n", "S", "k", ""},
        LookupCase{"LoneQuoteKept", "[S]\nk=\"\n", "S", "k", "\""},
        LookupCase{"UnmatchedQuotesKept", "[S]\nk=\"v'\n", "S", "k", "\"v'"},
        LookupCase{"QuotesInsideValueKept", "[S]\nk=a \"b\" c\n", "S", "k", "a \"b\" c"},
        LookupCase{"QuotedValueCutAfterTheQuotesGo", "[S]\nk=\"" + QByteArray(200, 'q') + "\"\n", "S", "k",
                   QString(128, QLatin1Char('q'))},
        LookupCase{"ValueCutTo128Characters", kLongValueFile, "S", "k", QString(128, QLatin1Char('x'))},
        LookupCase{"Utf8Cyrillic", "[S]\nk=\xD0\x9F\xD1\x80\xD0\xB8\n", "S", "k",
                   QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8")},
        LookupCase{"InvalidUtf8ReadAsLatin1", "[S]\nk=caf\xE9!\n", "S", "k", QString::fromLatin1("caf\xE9!")},
        LookupCase{"TruncatedSequenceReadAsLatin1", "[S]\nk=\xD0\n", "S", "k", QString(QChar(0xD0))},
        LookupCase{"OverlongFormReadAsLatin1", "[S]\nk=\xC0\xAF\n", "S", "k", QString::fromLatin1("\xC0\xAF")},
        LookupCase{"EncodedSurrogateReadAsLatin1", "[S]\nk=\xED\xA0\x80\n", "S", "k",
                   QString::fromLatin1("\xED\xA0\x80")},
        LookupCase{"NulBytesDoNoHarm", QByteArray("[S]\nk=a\0b\n", 10), "S", "k", QString::fromLatin1("a\0b", 3)}),
    [](const testing::TestParamInfo<LookupCase>& param) { return std::string(param.param.name); });

struct WriteCase
{
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    QStringList after;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProfileWrite : public testing::TestWithParam<WriteCase>
{};

// SetString matches section and key without regard to case but writes the key in the case given,
// so "K = old" becomes "k=new".
TEST_P(ProfileWrite, PlacesTheEntryWhereTheProfileFunctionsWould)
{
    const WriteCase& c = GetParam();
    ProfileDocument document = ProfileDocument::FromBytes(c.before);
    document.SetString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value));
    EXPECT_EQ(document.Lines(), c.after);
}

// A new key goes after its section's last non-blank line, and a new section goes at the end of the
// file. Each CR or LF in a value becomes a space, so "a\nb\r\n[X]" stays on the single line "k=a b
// [X]" and adds no section.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    testing::Values(
        WriteCase{"FirstWriteCreatesSection", "", "S", "k", "v", {"[S]", "k=v"}},
        WriteCase{
            "ExistingKeyReplacedInPlace", "[S]\na=1\nK = old\nb=2\n", "s", "k", "new", {"[S]", "a=1", "k=new", "b=2"}},
        WriteCase{"OnlyFirstDuplicateReplaced", "[S]\nk=1\nk=2\n", "S", "k", "3", {"[S]", "k=3", "k=2"}},
        WriteCase{
            "NewKeyAtEndOfItsSection", "[A]\na=1\n[B]\nb=1\n", "A", "c", "2", {"[A]", "a=1", "c=2", "[B]", "b=1"}},
        WriteCase{
            "NewKeyBeforeBlankLinesOfSection", "[A]\na=1\n\n[B]\n", "A", "c", "2", {"[A]", "a=1", "c=2", "", "[B]"}},
        WriteCase{"NewSectionAtEndOfFile", "[A]\na=1\n", "B", "b", "2", {"[A]", "a=1", "[B]", "b=2"}},
        WriteCase{"JunkAndCommentsKept", "x\n[A]\n;c\n", "A", "k", "v", {"x", "[A]", ";c", "k=v"}},
        WriteCase{"LineBreaksInValueBecomeSpaces", "", "S", "k", "a\nb\r\n[X]", {"[S]", "k=a b  [X]"}}),
    [](const testing::TestParamInfo<WriteCase>& param) { return std::string(param.param.name); });

// The byte order mark read in is not written back, every line ends in CRLF including the last, and
// the 0xE9 read as Latin-1 is written as UTF-8 C3 A9.
TEST(ProfileDocumentBytes, WritesUtf8WithCrLfAndNoByteOrderMark)
{
    ProfileDocument document = ProfileDocument::FromBytes("\xEF\xBB\xBF[S]\nk=caf\xE9\n");
    document.SetString("S", "n", QString::fromUtf8("\xD0\x9F"));
    EXPECT_EQ(document.ToBytes(), QByteArray("[S]\r\nk=caf\xC3\xA9\r\nn=\xD0\x9F\r\n"));
}

// A default-constructed document starts empty. Names written in one case are found in another
// after the round trip through bytes, and the lines come back unchanged.
TEST(ProfileDocumentBytes, WrittenBytesReadBackToTheSameValues)
{
    ProfileDocument document;
    document.SetString("INFORMATION", "DeviceName", QString::fromUtf8("\xD0\xA2\xD0\x9A-310"));
    document.SetString("SETTINGS", "117:2", "zetra");
    const ProfileDocument reread = ProfileDocument::FromBytes(document.ToBytes());
    EXPECT_EQ(reread.GetString("information", "devicename", ""), QString::fromUtf8("\xD0\xA2\xD0\x9A-310"));
    EXPECT_EQ(reread.GetString("SETTINGS", "117:2", ""), "zetra");
    EXPECT_EQ(reread.Lines(), document.Lines());
}

}  // namespace
