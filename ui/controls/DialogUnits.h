#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

// Window layouts are given in dialog units of an 8-point template font: one
// horizontal unit is a quarter of its average character width and one
// vertical unit an eighth of its line height. That font measures 6 by 13
// pixels at 96 dpi, so a horizontal unit is 1.5 and a vertical unit 1.625
// logical pixels; Qt's device pixel ratio scales both on dense screens.
namespace DialogUnits {

inline constexpr double kPixelsPerUnitX = 1.5;
inline constexpr double kPixelsPerUnitY = 1.625;

// The template font's cell in logical pixels, which the dialog font fits.
inline constexpr int kFontLineHeight = 13;
inline constexpr int kFontAverageWidth = 6;

// A closed drop-down list is one line high. Templates give the height of the
// opened list instead, which is ignored.
inline constexpr int kDropDownHeight = 14;

int ToPixelsX(int units);
int ToPixelsY(int units);

// A control's rectangle. Each edge is rounded on its own, so controls that
// touch in units still touch in pixels.
QRect ToPixels(int left, int top, int width, int height);

// The closed box of a drop-down list placed at left, top.
QRect DropDownRect(int left, int top, int width);

// A dialog's client area.
QSize DialogSize(int width, int height);

// The font of the windows' standard controls (lists, edit fields, message
// texts): the desktop's interface font at the largest pixel size whose line
// height and average character width fit the template font's cell.
QFont DialogFont();

}  // namespace DialogUnits
