/*
 * Adapts the grid's drop-down QListWidget to the list editor interface; once the widget is
 * destroyed, queries answer -1 or empty text and wheel events are ignored.
 */
#include "params/GridListEditor.h"

#include "params/EditorClosing.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QWheelEvent>

CGridListEditor::~CGridListEditor()
{
    CloseEditorWidget(list, focusBack);
}

int CGridListEditor::SelectedIndex() const
{
    if (!list)
        return -1;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

QString CGridListEditor::ItemText(int index) const
{
    // An index without an item gives empty text too.
    const QListWidgetItem* item = list ? list->item(index) : nullptr;
    return item ? item->text() : QString();
}

void CGridListEditor::ForwardWheel(QWheelEvent& event)
{
    if (!list)
        return;
    QWidget* viewport = list->viewport();
    // Rebuilt at the viewport's centre, in local and global coordinates, so the list scrolls
    // wherever the pointer is.
    const QPointF centre = QRectF(viewport->rect()).center();
    QWheelEvent forwarded(centre, viewport->mapToGlobal(centre), event.pixelDelta(), event.angleDelta(),
                          event.buttons(), event.modifiers(), event.phase(), event.inverted());
    QCoreApplication::sendEvent(viewport, &forwarded);
    event.accept();
}
