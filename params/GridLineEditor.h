#pragma once

#include "params/InplaceLineEditor.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;

// A row's single-line editor as the grid shows it.
class CGridLineEditor : public CInplaceLineEditor
{
public:
    // focusBack: where the focus goes when the editor closes (EditorClosing.h).
    CGridLineEditor(QLineEdit* edit, QWidget* focusBack) : edit(edit), focusBack(focusBack) {}
    ~CGridLineEditor() override;

    QString Text() const override;
    void ReplaceText(const QString& text) override;

private:
    QPointer<QLineEdit> edit;
    QPointer<QWidget> focusBack;
};
