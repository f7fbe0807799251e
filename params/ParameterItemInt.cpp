#include "params/ParameterItemInt.h"

#include "params/LineEditing.h"
#include "params/ParameterText.h"
#include "params/TextSurface.h"

CParameterItemInt::CParameterItemInt(const QString& name, int32_t min, int32_t max, int32_t value,
                                     const QString& description, RegisterDescriptor* descriptor)
    : CParameterItem(name, description, CParameterValue::FromInt(value), descriptor), min(min), max(max)
{
    valueText = CParameterItemInt::GetValueText();
}

CParameterItemInt::~CParameterItemInt() = default;

bool CParameterItemInt::SetValue(CParameterValue newValue)
{
    return LineEditing::SetInRange(*this, newValue, min, max);
}

void CParameterItemInt::BeginEdit(int32_t valueOffset, CEditorHost& grid)
{
    LineEditing::Open(*this, editor, valueOffset, grid, CEditorHost::EditorFont::Int);
}

void CParameterItemInt::EndEdit()
{
    LineEditing::Commit(*this, editor,
                        [this](const QString& text) { return CParameterValue::FromInt(ValueFromText(text)); });
}

void CParameterItemInt::OnEditUpdate()
{
    LineEditing::Refilter(editor.get(), ParameterText::FilterInt);
}

void CParameterItemInt::DrawValue(CTextSurface& dc, const GridRect& cell) const
{
    dc.DrawLine(cell, valueText, CTextSurface::Align::Centre);
}

QString CParameterItemInt::GetValueText() const
{
    return QString::number(value.ToInt());
}

QString CParameterItemInt::HelpText() const
{
    return QString::asprintf("[от %d до %d]\n", min, max) + description;
}

int32_t CParameterItemInt::ValueFromText(QString text) const
{
    ParameterText::FilterInt(text);
    const int32_t number = ParameterText::IntFromText(text);
    // Not std::clamp: a catalogue row with min above max must not be undefined.
    return number < min ? min : (number > max ? max : number);
}
