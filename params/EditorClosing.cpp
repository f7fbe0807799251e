#include "params/EditorClosing.h"

#include <QWidget>

void CloseEditorWidget(QWidget* widget)
{
    if (!widget)
        return;
    widget->blockSignals(true);
    widget->hide();
    widget->deleteLater();
}
