/*
 * Renders the header row and the found rows as lines of three cells, using a cell function per
 * format. Tab text blanks out breaking characters; CSV quotes cells and is encoded as UTF-8.
 */
#include "ui/discovery/FoundDeviceList.h"

#include <QStringList>

namespace {

QStringList Cells(const DiscoveryRow& row)
{
    return {row.unit, row.device, row.connection};
}

// A tab or a line break inside a cell would start a new cell or row.
QString TabCell(QString text)
{
    for (QChar& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

QString CsvCell(const QString& text)
{
    // Only cells holding a comma, a quote or a line break are quoted, with inner quotes doubled:
    // say "hi" becomes "say ""hi""".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

template <typename CellFormat>
QString Lines(const DiscoveryRow& headers, const std::vector<DiscoveryRow>& rows, QChar separator,
              const QString& lineEnd, CellFormat format)
{
    QString text;
    auto add = [&](const DiscoveryRow& row) {
        QStringList cells;
        for (const QString& cell : Cells(row))
            cells << format(cell);
        // Every line, the last one too, ends with the line end; with no rows the text is just the
        // header line.
        text += cells.join(separator) + lineEnd;
    };
    add(headers);
    for (const DiscoveryRow& row : rows)
        add(row);
    return text;
}

}  // namespace

QString FoundDevicesAsTabText(const DiscoveryRow& headers, const std::vector<DiscoveryRow>& rows)
{
    return Lines(headers, rows, u'\t', QStringLiteral("\n"), TabCell);
}

QByteArray FoundDevicesAsCsv(const DiscoveryRow& headers, const std::vector<DiscoveryRow>& rows)
{
    return Lines(headers, rows, u',', QStringLiteral("\r\n"), CsvCell).toUtf8();
}
