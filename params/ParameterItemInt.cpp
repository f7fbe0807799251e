/*
 * Whole-number row. Values offered through SetValue pass SetInRange and are refused outside min
 * ... max. Typed text is filtered, parsed and then clamped into the range rather than refused.
 */
#include "params/ParameterItemInt.h"

#include "params/ParameterText.h"

CParameterItemInt::CParameterItemInt(const QString& name, int32_t min, int32_t max, int32_t value,
                                     const QString& description, RegisterDescriptor* descriptor)
    : CParameterItemLine(name, description, CParameterValue::FromInt(value), descriptor, CEditorHost::EditorFont::Int),
      min(min),
      max(max)
{
    valueText = CParameterItemInt::GetValueText();
}

CParameterItemInt::~CParameterItemInt() = default;

bool CParameterItemInt::SetValue(CParameterValue newValue)
{
    return SetInRange(newValue, min, max);
}

QString CParameterItemInt::GetValueText() const
{
    return QString::number(value.ToInt());
}

bool CParameterItemInt::Filter(QString& text) const
{
    return ParameterText::FilterInt(text);
}

QString CParameterItemInt::HelpText() const
{
    return QString::asprintf("[от %d до %d]\n", min, max) + description;
}

int32_t CParameterItemInt::ValueFromText(QString text) const
{
    // The filter keeps minus signs anywhere, so '12a3' becomes '123', while '1-2' stays as typed
    // and parses as 1.
    Filter(text);
    const int32_t number = ParameterText::IntFromText(text);
    // Not std::clamp: a catalogue row with min above max must not be undefined.
    return number < min ? min : (number > max ? max : number);
}

CParameterValue CParameterItemInt::CommittedValue(const QString& typed) const
{
    return CParameterValue::FromInt(ValueFromText(typed));
}
