#pragma once

#include <QListWidget>

// The list box a list row drops down: as tall as the grid gives it, showing
// whole entries only. Entries can only be whole pixels tall, so what is left
// over at the bottom stays empty instead of showing a sliver of the entry
// after the last whole one.
class CGridListBox : public QListWidget
{
public:
    using QListWidget::QListWidget;

    // Sizes every entry so that `visible` of them fill the box.
    void FitEntries(int visible);
};
