/*
 * Checks how CLanguage reads a key=text file into its table and answers lookups. The tests cover
 * which lines become entries, how spaces, escapes and UTF-8 bytes are handled, the key and text
 * limits, and reading across chunk boundaries. They also cover what a failed load leaves and the
 * fallback to built-in texts. GetText gives the first entry's text for a key, else a built-in
 * text, else the key itself.
 */
#include "app/BuiltInTexts.h"
#include "app/CLanguage.h"
#include "TestFiles.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

struct LineCase
{
    const char* name;
    QByteArray file;
    std::vector<std::pair<QString, QString>> lookups;  // key -> expected text
};

class LanguageFile : public ::testing::Test
{
protected:
    QString Write(const QByteArray& bytes)
    {
        const QString path = dir.filePath("test.lng");
        WriteTestFile(path, bytes);
        return path;
    }

    QTemporaryDir dir;
    CLanguage language;
};

// 63 characters is the longest key kept.
const QString kLongKey = QString(63, u'k');

std::vector<LineCase> LineCases()
{
    // In the escapes case, \t becomes two spaces, \n a newline, and an unknown \q stays as
    // written; in \\n the first backslash stays and the second pairs with n. Escapes are expanded
    // after trimming, so a \t at either end survives. Limits count raw characters before trimming,
    // so 20 spaces use 20 of the 511 text characters and leave 491 x. The overlong C0 BF decodes
    // as (0 << 6) | 0x3F, which is '?'. A line without an equals sign keeps adding to the key, so
    // ab followed by c=1 stores abc.
    return {
        {"outer spaces trimmed, inner kept", "  KEY  =  a  b c  \n", {{"KEY", "a  b c"}}},
        {"second equals sign belongs to the text", "K=a=b\n", {{"K", "a=b"}}},
        {"hash inside a key is a key character", "A#B=x\n", {{"A#B", "x"}}},
        {"hash first is a comment even with equals", "#K=x\nL=y\n", {{"#K", "#K"}, {"L", "y"}}},
        {"space before hash makes an entry", " #K=x\n", {{"#K", "x"}}},
        {"hash and equals in the text are ordinary", "K=a # b = c\n", {{"K", "a # b = c"}}},
        {"escapes", "K=a\\tb\\nc\\qd\\\\ne\n", {{"K", "a  b\nc\\qd\\\ne"}}},
        {"tab escapes at the ends survive trimming", "K= \\t x \\t \n", {{"K", "   x   "}}},
        {"real tabs are not trimmed", "K=\tx\t \n", {{"K", "\tx\t"}}},
        {"trailing backslash stays", "K=a\\\n", {{"K", "a\\"}}},
        {"keys have no escapes", "A\\nB=x\n", {{"A\\nB", "x"}}},
        {"equals sign last stores an empty text", "K=\n", {{"K", ""}}},
        {"first of two equal keys wins", "K=first\nK=second\n", {{"K", "first"}}},
        {"lookup is case-sensitive", "MAIN_TITLE=x\n", {{"MAIN_TITLE", "x"}, {"main_title", "main_title"}}},
        {"missing key gives the key", "A=1\n", {{"B", "B"}}},
        {"BOM, CR LF and Cyrillic",
         "\xEF\xBB\xBFK1=\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\nK2=\xD0\xBC\xD0\xB8\xD1\x80\r\n",
         {{"K1", QString::fromUtf8("Привет")}, {"K2", QString::fromUtf8("мир")}}},
        {"mixed line ends", "A=1\rB=2\nC=3\r\n", {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
        {"BOM is skipped inside a text",
         "K=a\xEF\xBB\xBF"
         "b\n",
         {{"K", "ab"}}},
        {"three-byte sequence", "K=\xE2\x82\xAC\n", {{"K", QString(QChar(0x20AC))}}},
        {"stray continuation byte is dropped",
         "K=a\x80"
         "b\n",
         {{"K", "ab"}}},
        {"four-byte sequence is dropped",
         "K=a\xF0\x9F\x98\x80"
         "b\n",
         {{"K", "ab"}}},
        {"overlong form is accepted", "K=\xC0\xBF\n", {{"K", "?"}}},
        {"ASCII inside a sequence neither ends nor restarts it",
         "K=\xC3"
         "A\xA9\n",
         {{"K", QString("A") + QChar(0xE9)}}},
        {"over-long key keeps 63 characters", QByteArray(70, 'k') + "=v\n", {{kLongKey, "v"}}},
        {"over-long text keeps 511 characters", "K=" + QByteArray(600, 'x') + "\n", {{"K", QString(511, u'x')}}},
        {"text limit counts the spaces before trimming",
         "K=" + QByteArray(20, ' ') + QByteArray(600, 'x') + "\n",
         {{"K", QString(491, u'x')}}},
        {"key limit counts the spaces before trimming",
         QByteArray(10, ' ') + QByteArray(60, 'k') + "=v\n",
         {{QString(53, u'k'), "v"}}},
        {"line after an over-long one is intact", "K=" + QByteArray(600, 'x') + "\nL=y\n", {{"L", "y"}}},
        {"last line without a line break is not stored", "A=1\nB=2", {{"A", "1"}, {"B", "B"}}},
        {"line without equals sign starts the next key", "ab\nc=1\n", {{"abc", "1"}, {"c", "c"}}},
        {"line without equals sign makes a later hash a key character", "ab\n#c=1\n", {{"ab#c", "1"}}},
        {"zero byte ends the key",
         QByteArray("AB \0CD=x\n", 9),
         {{"AB", "x"}, {QString::fromLatin1("AB \0CD", 6), QString::fromLatin1("AB \0CD", 6)}}},
        {"zero byte ends the text", QByteArray("K=ab \0cd\n", 9), {{"K", "ab"}}},
    };
}

TEST_F(LanguageFile, LinesAreReadAsEntries)
{
    for (const LineCase& c : LineCases()) {
        SCOPED_TRACE(c.name);
        // Each case reloads the same path, so no entry from an earlier case survives.
        ASSERT_TRUE(language.Load(Write(c.file)));
        for (const auto& [key, text] : c.lookups)
            EXPECT_EQ(language.GetText(key), text) << key.toStdString();
    }
}

TEST_F(LanguageFile, EmptyFileLoadsAnEmptyTable)
{
    ASSERT_TRUE(language.Load(Write("")));
    EXPECT_TRUE(language.Items().empty());
    EXPECT_EQ(language.GetText("MAIN_TITLE"), "MAIN_TITLE");
}

TEST_F(LanguageFile, NullKeyGivesNullText)
{
    ASSERT_TRUE(language.Load(Write("=x\n")));
    // A null key never matches, not even the entry with an empty key, and gives NULL_TEXT; an
    // empty but non-null key finds that entry.
    EXPECT_EQ(language.GetText(QString()), "NULL_TEXT");
    EXPECT_EQ(language.GetText(QString("")), "x");
}

TEST_F(LanguageFile, EntriesKeepFileOrder)
{
    // Items() keeps every entry in file order, duplicates included, while GetText uses the first;
    // the comment line adds no entry.
    ASSERT_TRUE(language.Load(Write("B=2\n# c\nA=1\nB=3\n")));
    ASSERT_EQ(language.Items().size(), 3u);
    EXPECT_EQ(language.Items()[0].key, "B");
    EXPECT_EQ(language.Items()[1].key, "A");
    EXPECT_EQ(language.Items()[2].text, "3");
}

// The file is read in chunks of 1024 bytes; a character split across two
// chunks must still decode.
TEST_F(LanguageFile, CharacterAcrossReadChunks)
{
    // 1 + 1019 + 1 + 2 = 1023 bytes, so the 0xC3 lead byte is the 1024th, the last of the first
    // chunk, and 0xA9 opens the second.
    QByteArray bytes = "#" + QByteArray(1019, 'x') + "\nK=";
    ASSERT_EQ(bytes.size(), 1023);
    bytes += "\xC3\xA9\n";
    ASSERT_TRUE(language.Load(Write(bytes)));
    EXPECT_EQ(language.GetText("K"), QString(QChar(0xE9)));
}

TEST_F(LanguageFile, ManyEntriesAcrossChunks)
{
    QByteArray bytes;
    // Each CR LF line has spaces around the equals sign and Cyrillic text, so entries straddle
    // many chunk boundaries.
    for (int i = 0; i < 500; ++i)
        bytes += "KEY_" + QByteArray::number(i) + " = \xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82 " +
                 QByteArray::number(i) + "\r\n";
    ASSERT_TRUE(language.Load(Write(bytes)));
    ASSERT_EQ(language.Items().size(), 500u);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(language.GetText(QString("KEY_%1").arg(i)), QString::fromUtf8("текст ") + QString::number(i));
}

TEST_F(LanguageFile, FailedLoadEmptiesTheTable)
{
    const QString fifo = dir.filePath("pipe.lng");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Each path fails in a different way: no name, no file, a folder, a folder named with a
    // trailing slash, and a pipe with no writer.
    const std::vector<std::pair<const char*, QString>> failures = {
        {"null path", QString()},      {"missing file", dir.filePath("missing.lng")},
        {"folder", dir.path()},        {"folder with trailing slash", dir.path() + "/"},
        {"pipe without writer", fifo},
    };
    for (const auto& [name, path] : failures) {
        SCOPED_TRACE(name);
        // A good load comes first, so the test sees the failed load clear the table rather than
        // leave it as it was.
        ASSERT_TRUE(language.Load(Write("A=1\n")));
        ASSERT_EQ(language.GetText("A"), "1");
        EXPECT_FALSE(language.Load(path));
        EXPECT_TRUE(language.Items().empty());
        EXPECT_EQ(language.GetText("A"), "A");
    }
}

TEST_F(LanguageFile, ReloadReplacesTheTable)
{
    ASSERT_TRUE(language.Load(Write("A=1\nB=2\n")));
    // B is gone after the reload, so the table is replaced, not merged.
    ASSERT_TRUE(language.Load(Write("A=3\n")));
    EXPECT_EQ(language.GetText("A"), "3");
    EXPECT_EQ(language.GetText("B"), "B");
}

TEST(LanguageTable, ProcessWideTableIsOneObject)
{
    EXPECT_EQ(&Language(), &Language());
}

}  // namespace

// Keys newer than a user's language file show their built-in text instead of
// the bare key; the file's own text always wins.
TEST_F(LanguageFile, NewerKeysFallBackToTheirBuiltInText)
{
    ASSERT_TRUE(language.Load(Write("IDC_INPUT_OK=Fine\n")));
    EXPECT_EQ(language.GetText("IDC_INPUT_OK"), "Fine");
    // The key must have a built-in text, or the next check would prove nothing.
    ASSERT_NE(BuiltInText("IDC_INPUT_CANCEL"), nullptr);
    EXPECT_EQ(language.GetText("IDC_INPUT_CANCEL"), *BuiltInText("IDC_INPUT_CANCEL"));
    // A key that is neither in the file nor built in still gives itself.
    EXPECT_EQ(language.GetText("NOT_A_KEY_ANYWHERE"), "NOT_A_KEY_ANYWHERE");
}
