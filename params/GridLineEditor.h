#pragma once

#include "params/InplaceLineEditor.h"

#include <QPointer>

class QLineEdit;

// A row's single-line editor as the grid shows it.
class CGridLineEditor : public CInplaceLineEditor
{
public:
    explicit CGridLineEditor(QLineEdit* edit) : edit(edit) {}
    ~CGridLineEditor() override;

    QString Text() const override;
    void ReplaceText(const QString& text) override;

private:
    QPointer<QLineEdit> edit;
};
