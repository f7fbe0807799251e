#pragma once

#include <QString>
#include <QStringList>

// English texts of the keys that came after the first language files were
// shipped. A user's own older language file may lack them; the lookup then
// shows these instead of the bare key. Shipped files carry every key, so the
// table only ever fills gaps.
//
// Add a key here together with its lines in english.lng and russian.lng.
const QString* BuiltInText(const QString& key);

// Every key of the table, for the checks of the shipped files.
QStringList BuiltInTextKeys();
