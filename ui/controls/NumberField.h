#pragma once

#include <QLineEdit>

#include <cstdint>
#include <optional>

class CLanguage;
class UserMessages;

// A centred edit field for one unsigned whole number within a range, read
// the way the windows read their fields: a text that is not a whole number,
// or a number outside the range, brings up the validation message naming the
// range. The field keeps what the user typed so that it can be corrected,
// and the caller keeps its last valid number: an invalid text never reaches
// the settings.
class NumberField : public QLineEdit
{
    Q_OBJECT

public:
    NumberField(uint32_t minValue, uint32_t maxValue, QWidget* parent = nullptr);

    uint32_t MinValue() const { return minValue_; }
    uint32_t MaxValue() const { return maxValue_; }

    // Shows the number ("%u").
    void SetValue(uint32_t value);

    // The number in the field when it is valid, without a message.
    std::optional<uint32_t> Value() const;

    // The number in the field when it is valid. Otherwise shows the
    // validation message through messages (texts from language) and gives
    // nothing; the text stays as it is.
    std::optional<uint32_t> Read(UserMessages& messages, const CLanguage& language) const;

    // The number a text holds: decimal digits with optional spaces around
    // them, at most 4294967295; nothing for anything else.
    static std::optional<uint32_t> Parse(const QString& text);

    // The validation message for a range.
    static QString RangeMessage(const CLanguage& language, uint32_t minValue, uint32_t maxValue);

private:
    const uint32_t minValue_;
    const uint32_t maxValue_;
};
