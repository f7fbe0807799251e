#include "params/EditorClosing.h"

#include <QWidget>

void CloseEditorWidget(QWidget* widget, QWidget* focusBack)
{
    if (!widget)
        return;
    widget->blockSignals(true);
    if (widget->window()->focusWidget() == widget) {
        if (focusBack && focusBack->window() == widget->window() && focusBack->isVisible() && focusBack->isEnabled())
            focusBack->setFocus(Qt::OtherFocusReason);
        else
            widget->clearFocus();
    }
    widget->hide();
    widget->deleteLater();
}

QWidget* FocusBeforeEditing(const QWidget& grid)
{
    QWidget* focus = grid.window()->focusWidget();
    // The grid itself never has the focus; one of its own editors is not
    // kept open while another opens.
    return focus && !grid.isAncestorOf(focus) ? focus : nullptr;
}
