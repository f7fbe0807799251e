/*
 * Shared open, commit and range-check steps for the line editor of the number and password rows.
 * Open sets the row's ROW_EDITING flag and Commit clears it, and the grid reads that flag to tell
 * whether an edit is open.
 */
#include "params/LineEditing.h"

#include "params/ParameterItem.h"

namespace LineEditing {
void Open(CParameterItem& row, std::unique_ptr<CInplaceLineEditor>& editor, int32_t valueOffset, CEditorHost& grid,
          CEditorHost::EditorFont font)
{
    std::unique_ptr<CInplaceLineEditor> opened = grid.OpenLineEditor(row.ValueCell(valueOffset), font, row.valueText);
    row.flags |= CParameterItem::ROW_EDITING;
    editor = std::move(opened);
}

void Commit(CParameterItem& row, std::unique_ptr<CInplaceLineEditor>& editor,
            const std::function<CParameterValue(const QString&)>& convert)
{
    if (std::unique_ptr<CInplaceLineEditor> closing = std::move(editor)) {
        row.value = convert(closing->Text());
        row.valueText = row.GetValueText();
        closing.reset();
    }
    row.flags &= ~CParameterItem::ROW_EDITING;
}

void Refilter(CInplaceLineEditor* editor, const Filter& filter)
{
    if (!editor)
        return;
    QString text = editor->Text();
    // ReplaceText moves the caret to the end, so text the filter left untouched is not put back
    // and the caret stays where the user left it.
    if (filter(text))
        editor->ReplaceText(text);
}

bool SetInRange(CParameterItem& row, const CParameterValue& offered, int32_t min, int32_t max)
{
    // E.g. with min 1 and max 10, 0 and 11 are refused, while 10 is stored together with its
    // display text.
    if (!offered.IsInt() || offered.ToInt() < min || offered.ToInt() > max)
        return false;
    row.value = offered;
    row.valueText = row.GetValueText();
    return true;
}
}  // namespace LineEditing
