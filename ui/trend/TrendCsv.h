#pragma once

#include <QString>

class CLanguage;
class TrendRecorder;

// Every recorded sample as CSV: the time in ISO 8601, then one column per
// series that has any value, headed by its name and unit; a cell stays
// empty where the display showed no number for the series.
QString TrendCsv(const TrendRecorder& recorder, const CLanguage& language);

// A series' name with its unit, as the column headers and axes show it:
// "Input voltage, V".
QString SeriesTitle(int series, const CLanguage& language);
