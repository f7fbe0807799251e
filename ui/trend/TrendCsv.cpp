/*
 * Builds the trend CSV: the columns are chosen once from the series that hold any value, and each
 * sample then writes one cell per chosen column, in the header's order.
 */
#include "ui/trend/TrendCsv.h"

#include "app/CLanguage.h"
#include "app/CsvField.h"
#include "app/IsoTime.h"
#include "ui/trend/TrendRecorder.h"

#include <QStringList>

QString SeriesTitle(int series, const CLanguage& language)
{
    const TrendSeriesInfo& info = SeriesInfo(series);
    const QString name = language.GetText(QString::fromLatin1(info.nameKey));
    // An empty unit gives the bare name.
    return *info.unit ? name + QStringLiteral(", ") + QString::fromUtf8(info.unit) : name;
}

QString TrendCsv(const TrendRecorder& recorder, const CLanguage& language)
{
    std::vector<int> columns;
    QStringList header{CsvField(language.GetText(QStringLiteral("TREND_COL_TIME")))};
    for (int series = 0; series < kTrendSeriesCount; ++series) {
        if (!recorder.HasAny(series))
            continue;
        columns.push_back(series);
        header << CsvField(SeriesTitle(series, language));
    }
    QString out = header.join(u',') + u'\n';
    for (size_t i = 0; i < recorder.Size(); ++i) {
        QString line = IsoTime(QDateTime::fromMSecsSinceEpoch(recorder.TimeAt(i)));
        for (int series : columns) {
            const double value = recorder.ValueAt(i, series);
            line += u',';
            // A missing value still writes its comma, leaving an empty cell so later columns stay
            // aligned.
            if (HasValue(value))
                line += FormatTrendValue(series, value);
        }
        out += line + u'\n';
    }
    return out;
}
