#pragma once

#include "params/InplaceListEditor.h"

#include <QPointer>

class QListWidget;

// A list row's drop-down list as the grid shows it.
class CGridListEditor : public CInplaceListEditor
{
public:
    explicit CGridListEditor(QListWidget* list) : list(list) {}
    ~CGridListEditor() override;

    int SelectedIndex() const override;
    QString ItemText(int index) const override;
    void ForwardWheel(QWheelEvent& event) override;

private:
    QPointer<QListWidget> list;
};
