#pragma once

#include <QDateTime>
#include <QString>

// Local time as ISO 8601 with milliseconds and the offset from UTC, as the
// program writes time into files: "2024-03-01T11:00:00.000+01:00".
QString IsoTime(const QDateTime& time);
