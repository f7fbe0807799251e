/*
 * Maps text to one byte per code point, '?' above 0xFF, and bytes back as Latin-1.
 */
#include "link/DeviceCodePage.h"

#include <QList>

QByteArray DeviceCodePage::FromText(const QString& text)
{
    QByteArray bytes;
    for (const uint c : text.toUcs4())
        bytes.append(c <= 0xFF ? char(c) : '?');
    return bytes;
}

QString DeviceCodePage::ToText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}
