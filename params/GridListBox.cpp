/*
 * Splits the inner height evenly among the visible entries; e.g. 100 pixels over 6 entries gives
 * 16 pixels each and a 4-pixel bottom margin.
 */
#include "params/GridListBox.h"

void CGridListBox::FitEntries(int visible)
{
    if (visible <= 0)
        return;
    const int inner = height() - 2 * frameWidth();
    const int entryHeight = inner / visible;
    setViewportMargins(0, 0, 0, inner - entryHeight * visible);
    for (int i = 0; i < count(); ++i)
        item(i)->setSizeHint(QSize(0, entryHeight));
}
