/*
 * Turns the text of an edit box into an unsigned number within a range. Run keeps only digits and
 * minus signs, moving the caret left once for each character it drops before it, and reads the
 * result with ReadUnsigned. It then clamps the number and rewrites the text whenever the value it
 * keeps differs from the one read. Each correction adds a message and selects the whole text.
 */
#include "ui/dialogs/InputCheck.h"

#include <limits>

namespace {

bool MayBelongToNumber(QChar c)
{
    return c == u'-' || (c >= u'0' && c <= u'9');
}

}  // namespace

std::optional<uint32_t> InputCheck::ReadUnsigned(const QString& text)
{
    qsizetype at = 0;
    bool negative = false;
    // Only one leading sign is taken; a second sign counts as the first non-digit and ends the
    // number before any digit.
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    const qsizetype firstDigit = at;
    uint64_t magnitude = 0;
    bool overflow = false;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        // magnitude is 64-bit and is clamped as soon as it passes 4294967295, so one more digit
        // (times 10 plus 9) always fits before the next check.
        magnitude = magnitude * 10 + (text[at].unicode() - u'0');
        if (magnitude > std::numeric_limits<uint32_t>::max()) {
            overflow = true;
            magnitude = std::numeric_limits<uint32_t>::max();
        }
    }
    // No digits read, as in "", "-" or "--5", gives nothing rather than 0.
    if (at == firstDigit)
        return std::nullopt;
    // The C library's conversion gives its largest value on overflow, sign or not.
    if (overflow)
        return std::numeric_limits<uint32_t>::max();
    const auto value = static_cast<uint32_t>(magnitude);
    // Unsigned subtraction wraps, so the negation is defined for every value.
    return negative ? 0u - value : value;
}

InputCheck InputCheck::Run(const QString& typed, int cursor, uint32_t minValue, uint32_t maxValue)
{
    InputCheck check;
    check.cursor = cursor;
    // Example: "1a2" with the caret at 3 becomes "12" with the caret at 2, because one dropped
    // character stood before the caret.
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (MayBelongToNumber(typed[i]))
            check.text += typed[i];
        else if (i < cursor)
            --check.cursor;
    }

    std::optional<uint32_t> number = ReadUnsigned(check.text);
    // Both messages can come from one check: with a minimum of 1, "" becomes 0, then BelowMinimum,
    // and the text becomes "1".
    if (!number) {
        check.messages.push_back(Message::NotANumber);
        number = 0;
        check.text = QStringLiteral("0");
        check.selectAll = true;
    }
    check.value = *number;
    // A negative text reads as a wrapped large number, so "-5" with a maximum of 100 gives
    // AboveMaximum and the text "100".
    if (*number > maxValue) {
        check.messages.push_back(Message::AboveMaximum);
        check.value = maxValue;
    } else if (*number < minValue) {
        check.messages.push_back(Message::BelowMinimum);
        check.value = minValue;
    }
    if (check.value != *number) {
        check.text = QString::number(check.value);
        check.selectAll = true;
    }
    // With everything selected, the caret is placed at the end of the new text.
    if (check.selectAll)
        check.cursor = static_cast<int>(check.text.size());
    return check;
}
