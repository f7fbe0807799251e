/*
 * Creates a custom label or button as a child of a dialog, fills it with the program's background
 * colour from the settings, sets its text without repainting, and places it with
 * TemplateDialog::Place.
 */
#include "ui/controls/DialogControls.h"

#include "app/AppSettings.h"
#include "ui/controls/CXButton.h"
#include "ui/controls/CXLabel.h"
#include "ui/controls/ColorRef.h"
#include "ui/controls/TemplateDialog.h"

CXLabel* AddLabel(QWidget* dialog, const QString& caption, int left, int top, int width, int height)
{
    auto* label = new CXLabel(dialog);
    // The background colour is set before the first paint, so the control never shows its default
    // white.
    label->fillColor = ColorFromColorRef(Settings().backColor);
    // No redraw is asked for, since the control has not been shown yet.
    label->SetCaption(caption, false);
    TemplateDialog::Place(label, left, top, width, height);
    return label;
}

CXButton* AddButton(QWidget* dialog, const QString& caption, int iconId, int left, int top, int width, int height)
{
    auto* button = new CXButton(dialog);
    button->fillColor = ColorFromColorRef(Settings().backColor);
    button->SetText(caption, false);
    // The result is not checked: an id without an image simply leaves the button without an icon.
    button->SetIcon(iconId, false);
    TemplateDialog::Place(button, left, top, width, height);
    return button;
}
