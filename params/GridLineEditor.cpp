/*
 * Wraps the grid's QLineEdit as an in-place editor; Text and ReplaceText give empty text or do
 * nothing once that widget is destroyed.
 */
#include "params/GridLineEditor.h"

#include "params/EditorClosing.h"

#include <QLineEdit>

CGridLineEditor::~CGridLineEditor()
{
    CloseEditorWidget(edit, focusBack);
}

QString CGridLineEditor::Text() const
{
    return edit ? edit->text() : QString();
}

void CGridLineEditor::ReplaceText(const QString& text)
{
    if (!edit)
        return;
    edit->setText(text);
    edit->setCursorPosition(int(text.size()));
}
