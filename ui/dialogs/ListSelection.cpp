/*
 * Gives the index of the first entry that starts with a stored name, ignoring case, or 0 when none
 * does.
 */
#include "ui/dialogs/ListSelection.h"

int EntryToSelect(const QStringList& entries, const QString& storedName)
{
    if (entries.isEmpty())
        return -1;
    for (int index = 0; index < entries.size(); ++index)
        if (entries[index].startsWith(storedName, Qt::CaseInsensitive))
            return index;
    return 0;
}
