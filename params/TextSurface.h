#pragma once

#include "params/GridRect.h"

#include <QString>

// Where a row draws its texts. The grid has already chosen font and colour;
// a row only decides which text goes where and how it is laid out.
class CTextSurface
{
public:
    enum class Align { Left, Centre };

    // One line at the top of rect, cut with an ellipsis at the end.
    virtual void DrawLine(const GridRect& rect, const QString& text, Align align) = 0;
    // Left-aligned, word-wrapped over as many lines as rect holds.
    virtual void DrawWrapped(const GridRect& rect, const QString& text) = 0;

protected:
    ~CTextSurface() = default;
};
