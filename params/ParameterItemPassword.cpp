/*
 * Password row. The clear text is both the value and valueText, which seeds the editor, while
 * DrawValue paints maskText. Text set from outside or typed is filtered to Latin letters and
 * digits within maxLength.
 */
#include "params/ParameterItemPassword.h"

#include "params/ParameterText.h"
#include "params/TextSurface.h"

const QString CParameterItemPassword::maskText = QString(8, QChar(0x2022));

CParameterItemPassword::CParameterItemPassword(const QString& name, const QString& value, int32_t maxLength,
                                               const QString& description, RegisterDescriptor* descriptor)
    : CParameterItemLine(name, description, CParameterValue::FromText(value), descriptor,
                         CEditorHost::EditorFont::Password),
      maxLength(maxLength)
{
    valueText = CParameterItemPassword::GetValueText();
}

CParameterItemPassword::~CParameterItemPassword() = default;

bool CParameterItemPassword::SetValue(CParameterValue newValue)
{
    if (!newValue.IsText())
        return false;
    value = CommittedValue(newValue.ToText());
    // Unlike the number rows, nothing is refused here: an over-long or invalid text is cut down,
    // not rejected.
    valueText = value.ToText();
    return true;
}

void CParameterItemPassword::DrawValue(CTextSurface& dc, const GridRect& cell) const
{
    dc.DrawLine(cell, maskText, CTextSurface::Align::Centre);
}

QString CParameterItemPassword::GetValueText() const
{
    return value.ToText();
}

bool CParameterItemPassword::Filter(QString& text) const
{
    return ParameterText::FilterPassword(text, maxLength);
}

CParameterValue CParameterItemPassword::CommittedValue(const QString& typed) const
{
    // Copied because Filter works in place.
    QString text = typed;
    Filter(text);
    return CParameterValue::FromText(text);
}
