/*
 * Builds the controls' fonts. PointsToPixels turns a point size into pixels at a given resolution,
 * and ControlFont makes a Verdana font of that pixel size with a clamped weight and the chosen
 * antialiasing.
 */
#include "ui/controls/ControlFonts.h"

#include <QString>
#include <cstdint>

int PointsToPixels(int points, int dotsPerInch)
{
    // The product is computed in 64 bits, so large sizes or resolutions cannot overflow int.
    const std::int64_t product = static_cast<std::int64_t>(points) * dotsPerInch;
    const std::int64_t half = 36;
    // Adding half of 72 before dividing rounds half away from zero. For example, 9 points at 100
    // dpi gives 900, and (900 + 36) / 72 = 13. Likewise -900 gives -13.
    const std::int64_t rounded = product >= 0 ? (product + half) / 72 : (product - half) / 72;
    return static_cast<int>(rounded);
}

QFont ControlFont(int points, int weight, int dotsPerInch, FontQuality quality)
{
    QFont font(QString::fromLatin1(kControlFontFace));
    // Zero or negative sizes still produce a 1-pixel font, since Qt rejects a pixel size below 1.
    font.setPixelSize(qMax(1, PointsToPixels(points, dotsPerInch)));
    // Weights are clamped to Qt's range of 1 to 1000.
    font.setWeight(static_cast<QFont::Weight>(qBound(1, weight, 1000)));
    font.setStyleStrategy(quality == FontQuality::Antialiased
                              ? QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferAntialias)
                              : QFont::PreferDefault);
    return font;
}
