#pragma once

#include "app/CLanguage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Turns the bytes of a language file into table entries. Bytes may arrive in
// chunks of any size: the UTF-8 decoder and the line state carry over.
//
// The decoder is deliberately lenient, because language files in the field
// were written against it: it never rejects input, drops what it cannot place
// and only ever yields 16-bit code units.
class LanguageFileParser
{
public:
    static constexpr int kMaxKeyLength = 63;
    static constexpr int kMaxTextLength = 511;

    explicit LanguageFileParser(std::vector<CLanguage::LNG_ITEM_TYPEDEF>& table);

    // Decodes the bytes and appends an entry for every completed entry line.
    void Feed(const char* data, std::size_t size);

private:
    enum class LineState { Key, Text, Comment };

    void DecodeByte(std::uint8_t byte);
    void HandleCharacter(char16_t ch);
    void FinishEntry();

    std::vector<CLanguage::LNG_ITEM_TYPEDEF>& table;

    // Decoder state: the code unit being assembled and how many continuation
    // bytes it still expects (negative once a sequence has been overrun).
    std::uint16_t unit = 0;
    int expected = 0;

    LineState state = LineState::Key;
    QString key;
    QString text;
    int keyCount = 0;
    int textCount = 0;
};
