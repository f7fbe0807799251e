#pragma once

#include <QString>

#include <cstdint>
#include <variant>

// The value of a parameter row: a signed 32-bit integer (number, scaled
// fixed-point number or list entry value), a UTF-16 text (password) or the
// marker that a row is a group header. Two values are equal when they are of
// the same kind and hold the same content.
class CParameterValue
{
public:
    enum class Kind { Integer, Text, Group };

    static CParameterValue FromInt(int32_t number);
    static CParameterValue FromText(const QString& text);
    static CParameterValue GroupMarker();

    Kind GetKind() const;
    bool IsInt() const { return GetKind() == Kind::Integer; }
    bool IsText() const { return GetKind() == Kind::Text; }
    bool IsGroup() const { return GetKind() == Kind::Group; }

    // The content of the matching kind; 0 or the empty text for another kind.
    int32_t ToInt() const;
    QString ToText() const;

    // Makes the value an integer whatever it held before.
    void SetInt(int32_t number);

    bool operator==(const CParameterValue& other) const = default;

private:
    struct GroupTag
    {
        bool operator==(const GroupTag&) const = default;
    };
    using Data = std::variant<int32_t, QString, GroupTag>;

    explicit CParameterValue(Data content) : data(std::move(content)) {}

    Data data;
};
