#pragma once

#include "params/InplaceListEditor.h"

#include <QPointer>
#include <QWidget>

class QListWidget;

// A list row's drop-down list as the grid shows it.
class CGridListEditor : public CInplaceListEditor
{
public:
    // focusBack: where the focus goes when the editor closes (EditorClosing.h).
    CGridListEditor(QListWidget* list, QWidget* focusBack) : list(list), focusBack(focusBack) {}
    ~CGridListEditor() override;

    int SelectedIndex() const override;
    QString ItemText(int index) const override;
    void ForwardWheel(QWheelEvent& event) override;

private:
    QPointer<QListWidget> list;
    QPointer<QWidget> focusBack;
};
