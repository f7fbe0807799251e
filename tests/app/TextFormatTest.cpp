/*
 * Checks that FormatText fills printf-style placeholders from typed arguments and returns a
 * template it cannot fill unchanged, never partly filled. TryFormatText reports that failure as an
 * empty optional. TemplateTakesExactly tells whether a template's placeholders match an argument
 * list in number and kind.
 */
#include "app/TextFormat.h"

#include <gtest/gtest.h>

namespace {

struct FillCase
{
    const char* name;
    QString templ;
    QString result;
};

TEST(FormatText, FillsPlaceholders)
{
    const QString cyrillic = QString::fromUtf8("Версия %s");
    // The width case marks the upper limit: %999d pads the single digit to 999 characters, 998
    // spaces and then the 1.
    const FillCase cases[] = {
        {"text", FormatText("CPL TK-3x0 v%s", QString("1.0.4")), "CPL TK-3x0 v1.0.4"},
        {"UTF-16 literal", FormatText("v%s", u"1.0.4"), "v1.0.4"},
        {"negative integer", FormatText("not below %d", -5), "not below -5"},
        {"unsigned", FormatText("firmware %u", 4000000000u), "firmware 4000000000"},
        {"two integers padded", FormatText("%02d:%02d", 3, 7), "03:07"},
        {"percent sign", FormatText("%d%%", 50), "50%"},
        {"Cyrillic template", FormatText(cyrillic, QString("1.0.4")), QString::fromUtf8("Версия 1.0.4")},
        {"Cyrillic argument", FormatText("[%s]", QString::fromUtf8("файл")), QString::fromUtf8("[файл]")},
        {"precision on a text", FormatText("%.3s", QString("abcdef")), "abc"},
        {"long modifier as written for wide texts", FormatText("%ls", QString("x")), "x"},
        {"16-bit register value", FormatText("%d", static_cast<quint16>(65535)), "65535"},
        {"unused argument is dropped", FormatText("plain", 5), "plain"},
        {"largest allowed width", FormatText("%999d", 1), QString(998, u' ') + "1"},
    };
    for (const FillCase& c : cases)
        EXPECT_EQ(c.templ, c.result) << c.name;
}

TEST(FormatText, BadTemplateShowsItself)
{
    // Each of these returns the template as written. The causes are too few arguments, a
    // placeholder whose kind disagrees with its argument, unsupported conversions such as %n, %f
    // and %p, a lone trailing %, width or precision far beyond the allowed range, width taken from
    // an argument, and mixed positional numbering.
    const FillCase cases[] = {
        {"placeholder without argument", FormatText("%s and %s", QString("a")), "%s and %s"},
        {"no arguments at all", FormatText(QString("%d")), "%d"},
        {"write-back placeholder", FormatText("x%n", 1), "x%n"},
        {"number placeholder with a text", FormatText("%d", QString("a")), "%d"},
        {"hex placeholder with a text", FormatText("%x", QString("a")), "%x"},
        {"float placeholder", FormatText("%f", 1), "%f"},
        {"pointer placeholder", FormatText("%p", 1), "%p"},
        {"unfinished placeholder", FormatText("50%", 1), "50%"},
        {"huge width", FormatText("%2000000000d", 1), "%2000000000d"},
        {"huge precision", FormatText("%.2000000000s", QString("a")), "%.2000000000s"},
        {"width from an argument", FormatText("%*d", 1000000000, 1), "%*d"},
        {"text placeholder with an integer", FormatText("%s", 7), "%s"},
        {"mixed argument numbering", FormatText("%1$s %s", QString("a"), 1), "%1$s %s"},
    };
    for (const FillCase& c : cases)
        EXPECT_EQ(c.templ, c.result) << c.name;
}

TEST(FormatText, TryFormatTellsFailure)
{
    // One argument for two placeholders gives an empty optional, so the caller learns of the
    // failure instead of getting the template back.
    EXPECT_FALSE(TryFormatText("%d %d", {1}).has_value());
    EXPECT_EQ(TryFormatText("%d %d", {1, 2}).value_or("failed"), "1 2");
}

TEST(TemplateTakesExactly, ComparesPlaceholdersWithArguments)
{
    struct Case
    {
        QString templ;
        bool fits;
    };
    // FormatText drops an unused argument, but this check fails when the template and the
    // arguments differ in count. %d min against two integers shows this. It also fails when they
    // differ in kind, as %s or %n against integers shows.
    const Case twoIntegers[] = {
        {"%d min %d s", true}, {"%02u:%02u", true}, {"%d min", false}, {"no numbers", false},
        {"%d %d %d", false},   {"%d %s", false},    {"%n %d", false},
    };
    for (const Case& c : twoIntegers)
        EXPECT_EQ(TemplateTakesExactly(c.templ, {3, 7}), c.fits) << c.templ.toStdString();

    EXPECT_TRUE(TemplateTakesExactly("v%s", {QString("1.0.4")}));
    EXPECT_FALSE(TemplateTakesExactly("v%d", {QString("1.0.4")}));
    EXPECT_TRUE(TemplateTakesExactly("plain", {}));
    EXPECT_FALSE(TemplateTakesExactly("%s", {}));
}

}  // namespace
