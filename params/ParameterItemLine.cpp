/*
 * Shared editing path of the single-line rows. BeginEdit asks the grid host for an editor over the
 * value cell, seeded with valueText. OnEditUpdate passes every change through the derived Filter.
 * EndEdit turns the final text into the value through CommittedValue and refreshes valueText.
 */
#include "params/ParameterItemLine.h"

#include "params/TextSurface.h"

CParameterItemLine::CParameterItemLine(const QString& name, const QString& description, const CParameterValue& value,
                                       RegisterDescriptor* descriptor, CEditorHost::EditorFont editorFont)
    : CParameterItem(name, description, value, descriptor), editorFont(editorFont)
{}

CParameterItemLine::~CParameterItemLine()
{
    // Out of the field first: an edit ended while the editor closes must not
    // reach the conversions of a row that is already gone.
    std::unique_ptr<CInplaceLineEditor> closing = std::move(editor);
}

void CParameterItemLine::BeginEdit(int32_t valueOffset, CEditorHost& grid)
{
    std::unique_ptr<CInplaceLineEditor> opened = grid.OpenLineEditor(ValueCell(valueOffset), editorFont, valueText);
    flags |= ROW_EDITING;
    editor = std::move(opened);
}

void CParameterItemLine::EndEdit()
{
    if (std::unique_ptr<CInplaceLineEditor> closing = std::move(editor)) {
        // The commit goes through CommittedValue, not SetValue, so typed text is converted, and in
        // the number rows clamped, rather than refused.
        value = CommittedValue(closing->Text());
        valueText = GetValueText();
        closing.reset();
    }
    flags &= ~ROW_EDITING;
}

void CParameterItemLine::OnEditUpdate()
{
    if (!editor)
        return;
    QString text = editor->Text();
    if (Filter(text))
        editor->ReplaceText(text);
}

void CParameterItemLine::DrawValue(CTextSurface& dc, const GridRect& cell) const
{
    dc.DrawLine(cell, valueText, CTextSurface::Align::Centre);
}

bool CParameterItemLine::SetInRange(const CParameterValue& offered, int32_t min, int32_t max)
{
    // A text value or one outside min ... max returns false and leaves value and valueText
    // unchanged.
    if (!offered.IsInt() || offered.ToInt() < min || offered.ToInt() > max)
        return false;
    value = offered;
    valueText = GetValueText();
    return true;
}
