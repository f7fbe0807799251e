/*
 * Fills printf-style templates with fmt's printf engine after a scan that rejects argument-given
 * or oversized widths. Arguments are stored by type in a dynamic store, so fmt checks each
 * placeholder against its argument, and any mismatch it throws becomes an empty result.
 * TemplateTakesExactly() runs the same fill twice to find unused arguments.
 */
#include "app/TextFormat.h"

#include <fmt/args.h>
#include <fmt/printf.h>
#include <vector>

namespace {

// Three digits cap a width or precision at 999.
constexpr int kMaxNumberDigits = 3;

bool IsLengthModifier(char16_t c)
{
    return c == u'h' || c == u'l' || c == u'L' || c == u'q' || c == u'j' || c == u'z' || c == u't';
}

// fmt pads to any width it is given; a template like "%2000000000d" must not
// get that far.
bool HasSafeFieldSizes(const QString& templ)
{
    for (qsizetype i = 0; i < templ.size(); ++i) {
        if (templ[i] != u'%')
            continue;
        if (i + 1 < templ.size() && templ[i + 1] == u'%') {
            ++i;
            continue;
        }
        int digits = 0;
        // Digits are counted per run and reset by any other character, so "%5.123s" passes while
        // "%1234d" fails at the fourth digit. The scan of a placeholder ends at its first letter
        // that is not a length modifier.
        for (++i; i < templ.size(); ++i) {
            const char16_t c = templ[i].unicode();
            if (c == u'*')
                return false;
            if (c >= u'0' && c <= u'9') {
                if (++digits > kMaxNumberDigits)
                    return false;
                continue;
            }
            digits = 0;
            const bool isLetter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
            if (isLetter && !IsLengthModifier(c))
                break;
        }
    }
    return true;
}

std::optional<QString> Format(const QString& templ, const FormatArg* args, std::size_t count)
{
    if (!HasSafeFieldSizes(templ))
        return std::nullopt;
    try {
        fmt::dynamic_format_arg_store<fmt::printf_context> store;
        for (std::size_t i = 0; i < count; ++i)
            std::visit([&store](const auto& v) { store.push_back(v); }, args[i].Get());
        // toStdString() gives UTF-8, the encoding in which the text arguments were stored.
        const std::string utf8 = templ.toStdString();
        const std::string out = fmt::vsprintf(fmt::string_view(utf8), store);
        return QString::fromStdString(out);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<QString> TryFormatText(const QString& templ, std::initializer_list<FormatArg> args)
{
    return Format(templ, args.begin(), args.size());
}

bool TemplateTakesExactly(const QString& templ, std::initializer_list<FormatArg> args)
{
    if (!Format(templ, args.begin(), args.size()))
        return false;
    // "%d %d" with (1, 2) fills, and with (1) it fails, so the answer is true. With (1, 2, 3) it
    // fills both with all three and with (1, 2), so the answer is false.
    return args.size() == 0 || !Format(templ, args.begin(), args.size() - 1);
}
