#pragma once

#include <QString>
#include <QStringList>

// Which entry of a list shows a stored name: the first, from the top, whose
// text begins with the name regardless of case ("COM1" picks "COM1" before
// "COM10"); the first entry when none does; -1 for an empty list.
int EntryToSelect(const QStringList& entries, const QString& storedName);
