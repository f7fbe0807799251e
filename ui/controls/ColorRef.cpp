/*
 * Converts between QColor and the 0x00BBGGRR layout, with red in the lowest byte. The top byte and
 * any alpha are dropped.
 */
#include "ui/controls/ColorRef.h"

QColor ColorFromColorRef(std::uint32_t colorRef)
{
    return QColor(static_cast<int>(colorRef & 0xFFu), static_cast<int>((colorRef >> 8) & 0xFFu),
                  static_cast<int>((colorRef >> 16) & 0xFFu));
}

std::uint32_t ColorRefFromColor(const QColor& color)
{
    // toRgb first turns HSV or other colour specs into RGB channels.
    const QColor rgb = color.toRgb();
    return static_cast<std::uint32_t>(rgb.red()) | (static_cast<std::uint32_t>(rgb.green()) << 8) |
           (static_cast<std::uint32_t>(rgb.blue()) << 16);
}
