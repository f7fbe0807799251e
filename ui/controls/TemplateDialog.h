#pragma once

#include <QDialog>

class QComboBox;

// A fixed-size dialog laid out in dialog units, painted on the program's
// background colour (AppSettings::backColor), with the dialog font for its
// standard controls. Enter and Escape are swallowed so that neither closes
// the window; a dialog that wants them handles them first.
class TemplateDialog : public QDialog
{
    Q_OBJECT

public:
    // widthUnits x heightUnits is the client area. With a minimise box when
    // minimizable; never resizable or maximisable.
    TemplateDialog(QWidget* parent, int widthUnits, int heightUnits, bool minimizable = false);

    // Puts a control at its place in dialog units.
    static void Place(QWidget* control, int left, int top, int width, int height);
    // Puts a drop-down list at its place; its closed box is one line high.
    static void PlaceDropDown(QComboBox* list, int left, int top, int width);

protected:
    void keyPressEvent(QKeyEvent* event) override;

    // True for the keys this class swallows.
    static bool IsEnterOrEscape(const QKeyEvent& event);
};
