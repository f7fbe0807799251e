/*
 * Minutes of offset give the sign and hours:minutes, so -5400 seconds becomes -90 and is written
 * "-01:30".
 */
#include "app/IsoTime.h"

#include <cstdlib>

QString IsoTime(const QDateTime& time)
{
    const int offset = time.offsetFromUtc() / 60;
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QStringLiteral("%1%2:%3")
               .arg(QChar(offset < 0 ? u'-' : u'+'))
               .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
               .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
}
