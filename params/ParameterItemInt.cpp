#include "params/ParameterItemInt.h"

#include "params/EditorHost.h"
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
    if (!newValue.IsInt() || newValue.ToInt() < min || newValue.ToInt() > max)
        return false;
    value = newValue;
    valueText = GetValueText();
    return true;
}

void CParameterItemInt::BeginEdit(int32_t valueOffset, CEditorHost& grid)
{
    std::unique_ptr<CInplaceLineEditor> opened =
        grid.OpenLineEditor(ValueCell(valueOffset), CEditorHost::EditorFont::Int, valueText);
    flags |= ROW_EDITING;
    editor = std::move(opened);
}

void CParameterItemInt::EndEdit()
{
    // The editor leaves the field before anything else, so that a commit
    // re-entered while it closes finds nothing left to commit.
    if (std::unique_ptr<CInplaceLineEditor> closing = std::move(editor)) {
        value.SetInt(ValueFromText(closing->Text()));
        valueText = GetValueText();
        closing.reset();
    }
    flags &= ~ROW_EDITING;
}

void CParameterItemInt::OnEditUpdate()
{
    LineEditing::Refilter(editor.get(), ParameterText::FilterInt);
}

void CParameterItemInt::DrawValue(CTextSurface& dc, const GridRect& cell) const
{
    dc.DrawLine(cell, valueText, CTextSurface::Align::Centre);
}

void CParameterItemInt::DrawDescription(CTextSurface& dc, const GridRect& area) const
{
    dc.DrawWrapped(area, HelpText());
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
