/*
 * Holds an INI text as a list of lines and looks up or updates entries in it. FromBytes decodes
 * the bytes and splits the lines. GetString and SetString locate a section's header with
 * FindSection and its extent with SectionEnd, then scan that range with ParseEntry. SetString
 * edits the line list in place, and ToBytes turns it back into bytes. Lines that are neither
 * headers nor entries are carried through unchanged.
 */
#include "model/ProfileDocument.h"

namespace {

bool IsContinuation(unsigned char byte)
{
    // Continuation bytes have the bit pattern 10xxxxxx.
    return (byte & 0xC0) == 0x80;
}

// Decodes one well-formed UTF-8 sequence at bytes[i]; returns its length, or
// 0 when the bytes there are not one (overlong forms, surrogates and code
// points beyond U+10FFFF included).
int DecodeUtf8Sequence(const QByteArray& bytes, qsizetype i, char32_t& codePoint)
{
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    int length = 0;
    char32_t minimum = 0;
    // Leads 0xC0 and 0xC1 can only start overlong two-byte forms, and leads above 0xF4 only code
    // points beyond U+10FFFF, so all of them fail at once.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the data fails, so its lead byte is read as Latin-1.
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        if (!IsContinuation(at(i + k)))
            return 0;
        // Example: E2 82 AC gives 0x2, then (0x2 << 6) | 0x02 = 0x82, then (0x82 << 6) | 0x2C =
        // 0x20AC.
        codePoint = (codePoint << 6) | (at(i + k) & 0x3F);
    }
    // Example: E0 80 80 decodes to 0, below the minimum 0x800, and is rejected as overlong; ED A0
    // 80 gives 0xD800, a surrogate, and is rejected too.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

QString DecodeUtf8WithLatin1Fallback(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype i = 0;
    // The byte order mark is skipped only at the very start.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < bytes.size()) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            text.append(QChar(byte));
            ++i;
            continue;
        }
        char32_t codePoint = 0;
        const int length = DecodeUtf8Sequence(bytes, i, codePoint);
        // A failed sequence gives up only its first byte as a Latin-1 character, and scanning
        // resumes at the next byte; so C3 41 yields U+00C3 and then 'A'.
        if (length == 0) {
            text.append(QChar(byte));
            ++i;
            continue;
        }
        // fromUcs4 produces a surrogate pair for code points above U+FFFF.
        text.append(QString::fromUcs4(&codePoint, 1));
        i += length;
    }
    return text;
}

// Hand-edited files often quote their values; like the classic profile
// readers, one pair of matching quotes around the whole value is dropped.
QStringView WithoutEnclosingQuotes(QStringView value)
{
    // A lone quote character, or quotes that differ at the two ends, leave the value as it is.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

QString WithoutLineBreaks(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

}  // namespace

ProfileDocument ProfileDocument::FromBytes(const QByteArray& bytes)
{
    const QString text = DecodeUtf8WithLatin1Fallback(bytes);
    ProfileDocument document;
    qsizetype start = 0;
    // Example: a CR LF b CR c LF gives the lines a, b and c; blank lines between breaks are kept,
    // but a final break adds no empty last line.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        document.lines_.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last break becomes the last line.
    if (start < text.size())
        document.lines_.append(text.mid(start));
    return document;
}

QByteArray ProfileDocument::ToBytes() const
{
    QByteArray bytes;
    for (const QString& line : lines_) {
        bytes.append(line.toUtf8());
        // Every line gets CR LF, the last one too, so a file without a final break gains one when
        // written back.
        bytes.append("\r\n");
    }
    return bytes;
}

std::optional<QStringView> ProfileDocument::SectionName(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    // The last ']' closes the name, so "[a]b]" names "a]b", and text after it, as in "[a] ;x", is
    // ignored.
    const qsizetype close = trimmed.lastIndexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

std::optional<ProfileDocument::Entry> ProfileDocument::ParseEntry(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    // Comment and header lines are never entries, even when they hold '='.
    if (trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    // Key and value split at the first '=', so a value may contain more of them.
    return Entry{line.left(equals).trimmed(), line.mid(equals + 1).trimmed()};
}

std::optional<qsizetype> ProfileDocument::FindSection(const QString& section) const
{
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const std::optional<QStringView> name = SectionName(lines_[i]);
        // Names match without regard to case, and the first matching header wins.
        if (name && name->compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

qsizetype ProfileDocument::SectionEnd(qsizetype header) const
{
    qsizetype end = header + 1;
    // A section runs until the next header line or the end of the text.
    while (end < lines_.size() && !SectionName(lines_[end]))
        ++end;
    return end;
}

QString ProfileDocument::GetString(const QString& section, const QString& key, const QString& fallback) const
{
    const std::optional<qsizetype> header = FindSection(section);
    if (!header)
        return fallback;
    const qsizetype end = SectionEnd(*header);
    for (qsizetype i = *header + 1; i < end; ++i) {
        const std::optional<Entry> entry = ParseEntry(lines_[i]);
        if (entry && entry->key.compare(key, Qt::CaseInsensitive) == 0)
            return WithoutEnclosingQuotes(entry->value).left(kMaxReadLength).toString();
    }
    return fallback;
}

void ProfileDocument::SetString(const QString& section, const QString& key, const QString& value)
{
    const QString line = key + QLatin1Char('=') + WithoutLineBreaks(value);
    const std::optional<qsizetype> header = FindSection(section);
    if (!header) {
        // A missing section goes at the very end of the text, after any trailing blank lines, with
        // the entry as its only line.
        lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines_.append(line);
        return;
    }
    const qsizetype end = SectionEnd(*header);
    // A new key goes after the section's last non-blank line, so that blank
    // lines separating it from the next section stay where they are.
    qsizetype insertAt = *header + 1;
    for (qsizetype i = *header + 1; i < end; ++i) {
        const std::optional<Entry> entry = ParseEntry(lines_[i]);
        if (entry && entry->key.compare(key, Qt::CaseInsensitive) == 0) {
            // The whole line is replaced, so the old spacing and quoting around the value are
            // lost.
            lines_[i] = line;
            return;
        }
        if (!QStringView(lines_[i]).trimmed().isEmpty())
            insertAt = i + 1;
    }
    // Example: header at 0, then "a=1" and a blank line before the next header at 3; insertAt ends
    // at 2, so the new key comes before the blank line.
    lines_.insert(insertAt, line);
}
