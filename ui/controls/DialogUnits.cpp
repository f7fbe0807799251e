/*
 * Converts dialog-unit layouts into logical pixels with fixed factors per axis, rounding each edge
 * on its own. It also picks, once, a system font that fits the template font's cell.
 */
#include "ui/controls/DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <cmath>

namespace DialogUnits {

namespace {

int Round(double pixels)
{
    // lround rounds halves away from zero, so 1.5 becomes 2.
    return static_cast<int>(std::lround(pixels));
}

// Below this the text is no longer readable, whatever the cell says.
constexpr int kSmallestPixelSize = 9;

}  // namespace

int ToPixelsX(int units)
{
    return Round(units * kPixelsPerUnitX);
}

int ToPixelsY(int units)
{
    return Round(units * kPixelsPerUnitY);
}

QRect ToPixels(int left, int top, int width, int height)
{
    const int x = ToPixelsX(left);
    const int y = ToPixelsY(top);
    // For example, left 1 and width 1 give x = round(1.5) = 2 and a right edge of round(3.0) = 3,
    // so the width is 1. A control starting at unit 2 begins at pixel 3, touching this one.
    return QRect(x, y, ToPixelsX(left + width) - x, ToPixelsY(top + height) - y);
}

QRect DropDownRect(int left, int top, int width)
{
    return ToPixels(left, top, width, kDropDownHeight);
}

QSize DialogSize(int width, int height)
{
    return QSize(ToPixelsX(width), ToPixelsY(height));
}

QFont DialogFont()
{
    // The static lambda runs once, on the first call, and later calls return the same font.
    static const QFont font = [] {
        QFont candidate = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        // Sizes from 13 down to 10 pixels are tried. If none fits, the smallest readable size of 9
        // is used.
        for (int pixels = kFontLineHeight; pixels > kSmallestPixelSize; --pixels) {
            candidate.setPixelSize(pixels);
            const QFontMetricsF metrics(candidate);
            // The half-pixel tolerance accepts fractional metrics that round to the cell, such as
            // a line height of 13.4.
            if (metrics.height() <= kFontLineHeight + 0.5 && metrics.averageCharWidth() <= kFontAverageWidth + 0.5)
                return candidate;
        }
        candidate.setPixelSize(kSmallestPixelSize);
        return candidate;
    }();
    return font;
}

}  // namespace DialogUnits
