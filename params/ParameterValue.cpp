/*
 * Wraps a variant holding an integer, a text or a group tag. GetKind maps the variant's index in
 * that order. The getters return 0 or an empty text when the held kind differs.
 */
#include "params/ParameterValue.h"

CParameterValue CParameterValue::FromInt(int32_t number)
{
    return CParameterValue(Data(std::in_place_type<int32_t>, number));
}

CParameterValue CParameterValue::FromText(const QString& text)
{
    return CParameterValue(Data(std::in_place_type<QString>, text));
}

CParameterValue CParameterValue::GroupMarker()
{
    return CParameterValue(Data(std::in_place_type<GroupTag>));
}

CParameterValue::Kind CParameterValue::GetKind() const
{
    switch (data.index()) {
    case 0:
        return Kind::Integer;
    case 1:
        return Kind::Text;
    default:
        return Kind::Group;
    }
}

int32_t CParameterValue::ToInt() const
{
    const int32_t* number = std::get_if<int32_t>(&data);
    return number ? *number : 0;
}

QString CParameterValue::ToText() const
{
    const QString* text = std::get_if<QString>(&data);
    return text ? *text : QString();
}

void CParameterValue::SetInt(int32_t number)
{
    // Replaces whatever was held, so a text or group value becomes an integer.
    data = number;
}
