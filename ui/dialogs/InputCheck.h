#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// The value input dialog's check of its edit box, run after every change of
// the text: characters that cannot belong to a number go at once, a text
// without a number becomes "0", and a number outside the range is replaced
// by the nearer limit. Corrections are told to the user and leave the whole
// text selected.
struct InputCheck
{
    enum class Message {
        NotANumber,    // "MSG_VALUE_IMPOSIBLE"
        AboveMaximum,  // "MSG_VALUE_NOT_GREAT" with the maximum
        BelowMinimum,  // "MSG_VALUE_NOT_LESS" with the minimum
    };

    QString text;    // what the box holds afterwards
    int cursor = 0;  // where the caret stays when nothing is selected
    bool selectAll = false;
    uint32_t value = 0;             // the accepted number
    std::vector<Message> messages;  // in the order they are shown

    // typed: the box's text; cursor: the caret position in it.
    static InputCheck Run(const QString& typed, int cursor, uint32_t minValue, uint32_t maxValue);

    // Reads a number from the start of a text as "%u" does: an optional
    // sign, then digits up to the first other character. A minus negates
    // modulo 2^32 ("-5" is 4294967291); a number too large for 32 bits reads
    // as 4294967295 whatever its sign. Nothing when no digit follows.
    static std::optional<uint32_t> ReadUnsigned(const QString& text);
};
