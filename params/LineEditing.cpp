#include "params/LineEditing.h"

namespace LineEditing
{
void Refilter(CInplaceLineEditor* editor, const std::function<bool(QString&)>& filter)
{
    if (!editor)
        return;
    QString text = editor->Text();
    if (filter(text))
        editor->ReplaceText(text);
}

QString FilteredText(const CInplaceLineEditor& editor, const std::function<bool(QString&)>& filter)
{
    QString text = editor.Text();
    filter(text);
    return text;
}
}
