#pragma once

#include <QByteArray>
#include <QString>

// The single-byte character set of texts kept in device registers (the
// password, one character per register). ISO 8859-1: every byte a device
// can hold has a character, so whatever is read can be written back
// unchanged; characters outside it go to the device as '?'.
class DeviceCodePage
{
public:
    // One byte per character (a surrogate pair is one character).
    static QByteArray FromText(const QString& text);
    static QString ToText(const QByteArray& bytes);
};
