/*
 * Sets up the common dialog base: fixed window flags, a fixed size from dialog units, the dialog
 * font and the settings' background colour. Place and PlaceDropDown turn dialog-unit rectangles
 * into pixel geometry for child controls, and keyPressEvent swallows Enter and Escape before
 * QDialog sees them.
 */
#include "ui/controls/TemplateDialog.h"

#include "app/AppSettings.h"
#include "ui/controls/ColorRef.h"
#include "ui/controls/DialogUnits.h"

#include <QComboBox>
#include <QKeyEvent>

TemplateDialog::TemplateDialog(QWidget* parent, int widthUnits, int heightUnits, bool minimizable) : QDialog(parent)
{
    // No maximise hint is set, and the fixed-size hint keeps the frame from being resized.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    if (minimizable)
        flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    setFixedSize(DialogUnits::DialogSize(widthUnits, heightUnits));
    setFont(DialogUnits::DialogFont());

    QPalette background = palette();
    background.setColor(QPalette::Window, ColorFromColorRef(Settings().backColor));
    setPalette(background);
    // Without autofill the Window colour set above would not be painted behind the controls.
    setAutoFillBackground(true);
}

void TemplateDialog::Place(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(DialogUnits::ToPixels(left, top, width, height));
}

void TemplateDialog::PlaceDropDown(QComboBox* list, int left, int top, int width)
{
    list->setGeometry(DialogUnits::DropDownRect(left, top, width));
}

bool TemplateDialog::IsEnterOrEscape(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter || event.key() == Qt::Key_Escape;
}

void TemplateDialog::keyPressEvent(QKeyEvent* event)
{
    if (IsEnterOrEscape(*event)) {
        // Accepting the event keeps QDialog from pressing the default button on Enter or rejecting
        // on Escape.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
