#pragma once

#include <QRect>

#include <cstdint>

// A rectangle in client pixels, right and bottom exclusive. A row's rectangle
// stays all zero while the row is not visible.
struct GridRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int32_t x, int32_t y) const { return left <= x && x < right && top <= y && y < bottom; }
    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
    bool operator==(const GridRect&) const = default;
};
