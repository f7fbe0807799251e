#pragma once

#include <QImage>
#include <QRgb>

// Grey level of a colour for disabled drawing: trunc(0.3 R + 0.6 G + 0.1 B),
// computed exactly in integers.
int GreyLevel(QRgb color);

// Turns every pixel of a 32-bit image into its grey level (alpha kept);
// images of other formats are left in colour.
void ConvertToGrey(QImage& image);
