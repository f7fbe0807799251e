#pragma once

#include <QString>

class CXButton;
class CXLabel;
class QWidget;

// The custom-drawn controls of a dialog, made on the program's background
// colour (AppSettings::backColor) and placed in dialog units.

// A label with its caption in the control's default look (10 points, right
// and middle); the caller changes alignment or colour where it needs to.
CXLabel* AddLabel(QWidget* dialog, const QString& caption, int left, int top, int width, int height);

// A button with its caption and the program's image iconId (0: none).
CXButton* AddButton(QWidget* dialog, const QString& caption, int iconId, int left, int top, int width, int height);
