#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// Text rules shared by the parameter rows and their editors: what a typed
// text may contain, how it turns into a value, and how a list text is cut
// into entries.
namespace ParameterText {
// Each filter works in place and tells whether it removed anything.
bool FilterInt(QString& text);
bool FilterDouble(QString& text);
// Cuts an over-long text to its first maxLength - 1 characters plus its last
// one (so a character typed into a full field replaces the last), then drops
// everything that is not a Latin letter or a digit.
bool FilterPassword(QString& text, int32_t maxLength);

// Leading white space, an optional sign and the longest run of digits; no
// digits give 0, and a number beyond 32 bits gives the nearer limit.
int32_t IntFromText(const QString& text);

// The longest leading decimal number (sign, digits, point, digits) times
// scale, truncated toward zero and clamped to min ... max.
int32_t ScaledFromText(const QString& text, int32_t scale, int32_t min, int32_t max);

// A real times scale, truncated toward zero, saturated to 32 bits.
int32_t TruncateScaled(double real, int32_t scale);

// 'a|b|' gives two entries, 'a||b' three, '|a' two; nothing is trimmed.
QStringList SplitList(const QString& list);

// An entry 'N=Text' split at its first '=', both parts trimmed, N read as an
// integer. Empty entries and entries without '=' carry no value.
struct ListEntry
{
    int32_t value = 0;
    QString text;
};
std::optional<ListEntry> ParseEntry(const QString& entry);

// What an entry shows in a list: the text of a valued entry, otherwise the
// entry as written.
QString EntryCaption(const QString& entry);
}  // namespace ParameterText
