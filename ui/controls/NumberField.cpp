/*
 * Implements the range-checked number field. Parse turns trimmed text into a number or nothing,
 * Value adds the range check, and Read adds the validation message when that fails; the text is
 * never changed by reading.
 */
#include "ui/controls/NumberField.h"

#include "app/CLanguage.h"
#include "app/TextFormat.h"
#include "app/UserMessages.h"

NumberField::NumberField(uint32_t minValue, uint32_t maxValue, QWidget* parent)
    : QLineEdit(parent), minValue_(minValue), maxValue_(maxValue)
{
    setAlignment(Qt::AlignCenter);
}

void NumberField::SetValue(uint32_t value)
{
    const QString text = QString::number(value);
    // Writing only a different text avoids an extra textChanged and leaves the caret alone when
    // the number is unchanged.
    if (text != this->text())
        setText(text);
}

std::optional<uint32_t> NumberField::Parse(const QString& text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    uint64_t value = 0;
    for (const QChar c : digits) {
        // Signs, inner spaces and non-ASCII digits are refused; leading zeros are not, so "007"
        // gives 7.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // The 64-bit sum cannot overflow before the check below: "4294967296" is refused at its
        // last digit.
        value = value * 10 + static_cast<uint64_t>(c.unicode() - u'0');
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

QString NumberField::RangeMessage(const CLanguage& language, uint32_t minValue, uint32_t maxValue)
{
    return FormatText(language.GetText(QStringLiteral("MSG_VALUE_RANGE")), minValue, maxValue);
}

std::optional<uint32_t> NumberField::Value() const
{
    const std::optional<uint32_t> value = Parse(text());
    if (value && *value >= minValue_ && *value <= maxValue_)
        return value;
    return std::nullopt;
}

std::optional<uint32_t> NumberField::Read(UserMessages& messages, const CLanguage& language) const
{
    if (const std::optional<uint32_t> value = Value())
        return value;
    messages.Show(RangeMessage(language, minValue_, maxValue_), language.GetText(QStringLiteral("MSG_TITLE_INPUT_ERR")),
                  UserMessages::Icon::Warning);
    return std::nullopt;
}
