#pragma once

#include <QString>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>

// One argument for a text template: an integer of any width and signedness,
// or a text.
class FormatArg
{
public:
    FormatArg(int v) : value(v) {}
    FormatArg(unsigned v) : value(v) {}
    FormatArg(long v) : value(static_cast<long long>(v)) {}
    FormatArg(unsigned long v) : value(static_cast<unsigned long long>(v)) {}
    FormatArg(long long v) : value(v) {}
    FormatArg(unsigned long long v) : value(v) {}
    FormatArg(const QString& v) : value(v.toStdString()) {}
    FormatArg(const char16_t* v) : value(QString::fromUtf16(v).toStdString()) {}
    FormatArg(const char* v) : value(std::string(v ? v : "")) {}

    using Value = std::variant<int, unsigned, long long, unsigned long long, std::string>;
    const Value& Get() const { return value; }

private:
    Value value;
};

// Fills a printf-style template ("%d", "%u", "%s", "%5.2s", "%%", ...) with
// arguments. Templates come from language files, which are user data, so every
// placeholder is checked against its argument when the text is built. Returns
// nothing when the template does not fit its arguments: a placeholder without
// an argument, a placeholder whose type does not suit its argument, "%n", an
// unfinished placeholder, or a field width or precision from an argument ("*")
// or above 999 (which would only serve to exhaust memory).
std::optional<QString> TryFormatText(const QString& templ, std::initializer_list<FormatArg> args);

// Every use of a language template goes through here. A template that does
// not fit its arguments is shown as it stands rather than filled: the user
// sees a wrong text, never garbage or a crash.
template <typename... Args>
QString FormatText(const QString& templ, const Args&... args)
{
    return TryFormatText(templ, {FormatArg(args)...}).value_or(templ);
}

// True when the template takes exactly these arguments: it fills with all of
// them and would not fill with the last one missing. For checking language
// files, where an unused argument means a lost value on screen.
bool TemplateTakesExactly(const QString& templ, std::initializer_list<FormatArg> args);
