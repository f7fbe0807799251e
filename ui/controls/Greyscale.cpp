/*
 * Greys images for disabled drawing: GreyLevel weighs red, green and blue 3:6:1 in integers, and
 * ConvertToGrey rewrites each pixel of a 32-bit image in place with that level.
 */
#include "ui/controls/Greyscale.h"

int GreyLevel(QRgb color)
{
    // Example: pure red (255, 0, 0) gives 765 / 10 = 76.
    return (3 * qRed(color) + 6 * qGreen(color) + qBlue(color)) / 10;
}

void ConvertToGrey(QImage& image)
{
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        return;
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = GreyLevel(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
}
