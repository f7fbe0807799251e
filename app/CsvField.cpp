/*
 * Quotes a field only when needed: a,b becomes "a,b", and say "hi" becomes "say ""hi""".
 */
#include "app/CsvField.h"

QString CsvField(const QString& field)
{
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    QString quoted = field;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}
