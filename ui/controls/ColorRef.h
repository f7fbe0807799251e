#pragma once

#include <QColor>
#include <cstdint>

// The program keeps its colours as 32-bit values written 0x00BBGGRR (settings
// file, fixed colours of the windows); these convert them for painting.
QColor ColorFromColorRef(std::uint32_t colorRef);
std::uint32_t ColorRefFromColor(const QColor& color);
