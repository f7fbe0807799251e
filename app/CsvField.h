#pragma once

#include <QString>

// One field of a CSV line: quoted, with its quotes doubled, when it holds a
// comma, a quote or a line break.
QString CsvField(const QString& field);
