/*
 * Text helpers for the rows. The filters strip characters against fixed whitelists. The parsers
 * read the longest valid prefix and saturate or clamp instead of failing. The list helpers cut a
 * '|'-separated text into entries and split each at '='. Nothing here keeps state.
 */
#include "params/ParameterText.h"

#include <QByteArray>

#include <cmath>
#include <limits>

namespace {
bool KeepOnly(QString& text, QStringView allowed)
{
    const qsizetype before = text.size();
    text.removeIf([allowed](QChar c) { return !allowed.contains(c); });
    // Any removal shortens the text, so comparing sizes is enough.
    return text.size() != before;
}

constexpr QStringView intChars = u"-0123456789";
constexpr QStringView doubleChars = u".-0123456789";
constexpr QStringView passwordChars = u"0123456789qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM";

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int32_t Clamp(int64_t number, int32_t min, int32_t max)
{
    if (number < min)
        return min;
    if (number > max)
        return max;
    return static_cast<int32_t>(number);
}
}  // namespace

namespace ParameterText {
bool FilterInt(QString& text)
{
    return KeepOnly(text, intChars);
}

bool FilterDouble(QString& text)
{
    return KeepOnly(text, doubleChars);
}

bool FilterPassword(QString& text, int32_t maxLength)
{
    bool removed = false;
    if (maxLength < 1) {
        // No room at all: nothing of the text can stay.
        removed = !text.isEmpty();
        text.clear();
        return removed;
    }
    if (text.size() > maxLength) {
        // Example: maxLength 4 and 'abcde' remove one character at index 3, giving 'abce', so the
        // last typed 'e' stays.
        text.remove(maxLength - 1, text.size() - maxLength);
        removed = true;
    }
    // The cut comes before the whitelist, so dropped characters can leave the result shorter than
    // maxLength.
    return KeepOnly(text, passwordChars) || removed;
}

int32_t IntFromText(const QString& text)
{
    qsizetype pos = 0;
    while (pos < text.size() && text.at(pos).isSpace())
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text.at(pos) == u'-' || text.at(pos) == u'+')) {
        negative = text.at(pos) == u'-';
        ++pos;
    }
    // Accumulate as a negative number so that -2147483648 fits exactly.
    int64_t magnitude = 0;
    constexpr int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; pos < text.size() && IsDigit(text.at(pos)); ++pos) {
        // Digits past the limit are read but not added, so magnitude stays well inside 64 bits and
        // any longer number still clamps to the nearer 32-bit bound.
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (text.at(pos).unicode() - u'0');
    }
    // Example: '-2147483648' gives magnitude 2147483648 and returns the 32-bit minimum exactly;
    // '99999999999' gives the maximum.
    return Clamp(negative ? -magnitude : magnitude, std::numeric_limits<int32_t>::min(),
                 std::numeric_limits<int32_t>::max());
}

int32_t TruncateScaled(double real, int32_t scale)
{
    const double product = std::trunc(real * scale);
    if (std::isnan(product))
        return 0;
    // Compared as doubles before the cast, since converting an out-of-range double to int32_t is
    // undefined.
    if (product >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (product <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(product);
}

int32_t ScaledFromText(const QString& text, int32_t scale, int32_t min, int32_t max)
{
    qsizetype end = 0;
    if (end < text.size() && (text.at(end) == u'-' || text.at(end) == u'+'))
        ++end;
    while (end < text.size() && IsDigit(text.at(end)))
        ++end;
    if (end < text.size() && text.at(end) == u'.') {
        ++end;
        while (end < text.size() && IsDigit(text.at(end)))
            ++end;
    }
    bool ok = false;
    // Only the scanned prefix is converted, so '1.5abc' reads as 1.5 and an empty prefix fails.
    double real = text.left(end).toLatin1().toDouble(&ok);
    if (!ok) {
        // A whole part too long for a double is refused by the conversion,
        // yet it is a number beyond the range, not an unreadable text.
        qsizetype whole = 0;
        for (qsizetype i = 0; i < end && text.at(i) != u'.'; ++i) {
            if (IsDigit(text.at(i)) && (whole > 0 || text.at(i) != u'0'))
                ++whole;
        }
        const bool negative = end > 0 && text.at(0) == u'-';
        // More whole digits than a finite double can hold become an infinity of the right sign,
        // which then clamps to min or max; any other failure counts as 0.
        real = whole > std::numeric_limits<double>::max_exponent10
                   ? (negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity())
                   : 0.0;
    }
    // Example: '12.345' with scale 100 gives 1234.5, truncated to 1234.
    const double product = std::trunc(real * scale);
    if (product < min)
        return min;
    if (product > max)
        return max;
    return static_cast<int32_t>(product);
}

QStringList SplitList(const QString& list)
{
    QStringList entries;
    QString rest = list;
    // The loop stops on an empty rest, so a trailing empty entry is never appended; that is why
    // 'a|b|' gives two entries.
    while (!rest.isEmpty()) {
        const qsizetype bar = rest.indexOf(u'|');
        if (bar < 0) {
            entries.append(rest);
            break;
        }
        entries.append(rest.left(bar));
        rest = rest.mid(bar + 1);
    }
    return entries;
}

std::optional<ListEntry> ParseEntry(const QString& entry)
{
    const qsizetype equals = entry.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    // The number part goes through IntFromText, so 'x=Text' carries 0 and ' 7 =On' carries 7 with
    // text 'On'.
    return ListEntry{IntFromText(entry.left(equals).trimmed()), entry.mid(equals + 1).trimmed()};
}

QString EntryCaption(const QString& entry)
{
    const std::optional<ListEntry> parsed = ParseEntry(entry);
    return parsed ? parsed->text : entry;
}
}  // namespace ParameterText
