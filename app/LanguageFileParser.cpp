#include "app/LanguageFileParser.h"

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;

// A table entry holds terminated texts: a zero character read from the file
// ends the key or the text there, and what follows it on the line is lost.
QString UpToTerminator(const QString& s)
{
    const qsizetype zero = s.indexOf(QChar(0));
    return zero < 0 ? s : s.left(zero);
}

QString TrimSpaces(const QString& s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s[begin] == u' ')
        ++begin;
    while (end > begin && s[end - 1] == u' ')
        --end;
    return s.mid(begin, end - begin);
}

// "\n" is a line break and "\t" two spaces; any other backslash stays, and the
// character after it is read normally.
QString ReplaceEscapes(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            if (s[i + 1] == u'n') {
                out += u'\n';
                ++i;
                continue;
            }
            if (s[i + 1] == u't') {
                out += u"  ";
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

}  // namespace

LanguageFileParser::LanguageFileParser(std::vector<CLanguage::LNG_ITEM_TYPEDEF>& table) : table(table) {}

void LanguageFileParser::Feed(const char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        DecodeByte(static_cast<std::uint8_t>(data[i]));
}

void LanguageFileParser::DecodeByte(std::uint8_t byte)
{
    if (byte < 0x80) {
        HandleCharacter(byte);
    } else if ((byte & 0xE0) == 0xC0) {
        unit = byte & 0x1F;
        expected = 1;
    } else if ((byte & 0xF0) == 0xE0) {
        unit = byte & 0x0F;
        expected = 2;
    } else {
        unit = static_cast<std::uint16_t>((unit << 6) | (byte & 0x3F));
        // Once below zero the count can never come back to zero before the
        // next lead byte, so it is held at -1 instead of running away.
        expected = expected > 0 ? expected - 1 : -1;
        if (expected == 0)
            HandleCharacter(unit);
    }
}

void LanguageFileParser::HandleCharacter(char16_t ch)
{
    if (ch == kByteOrderMark)
        return;
    if (ch == u'\r' || ch == u'\n') {
        if (state == LineState::Text)
            FinishEntry();
        // A line without "=" keeps what it collected: it becomes the start of
        // the next line's key, as it always has.
        state = LineState::Key;
        return;
    }
    switch (state) {
    case LineState::Key:
        if (ch == u'#' && keyCount == 0) {
            state = LineState::Comment;
        } else if (ch == u'=') {
            state = LineState::Text;
        } else if (keyCount < kMaxKeyLength) {
            key += QChar(ch);
            ++keyCount;
        }
        break;
    case LineState::Text:
        if (textCount < kMaxTextLength) {
            text += QChar(ch);
            ++textCount;
        }
        break;
    case LineState::Comment:
        break;
    }
}

void LanguageFileParser::FinishEntry()
{
    table.push_back({TrimSpaces(UpToTerminator(key)), ReplaceEscapes(TrimSpaces(UpToTerminator(text)))});
    key.clear();
    text.clear();
    keyCount = 0;
    textCount = 0;
}
