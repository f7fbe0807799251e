#pragma once

#include "params/TextSurface.h"

class QPainter;

// Row texts drawn with a painter's current font and pen; no mnemonic
// processing, so '&' shows as written.
class CPainterTextSurface : public CTextSurface
{
public:
    explicit CPainterTextSurface(QPainter& painter) : painter(painter) {}

    void DrawLine(const GridRect& rect, const QString& text, Align align) override;
    void DrawWrapped(const GridRect& rect, const QString& text) override;

private:
    QPainter& painter;
};
