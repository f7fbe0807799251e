#pragma once

#include <QFont>

// Text heights are given in typographic points and turned into pixels with the
// screen's vertical resolution, rounded half away from zero.
int PointsToPixels(int points, int dotsPerInch);

// The face every control draws its texts in.
inline constexpr const char* kControlFontFace = "Verdana";

enum class FontQuality { Antialiased, Default };

// A "Verdana" font of the given size and weight (700 bold, 800 extra bold);
// where Verdana is missing the system's substitute is used.
QFont ControlFont(int points, int weight, int dotsPerInch, FontQuality quality = FontQuality::Antialiased);
