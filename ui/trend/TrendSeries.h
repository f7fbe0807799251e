#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <cmath>

struct LiveValues;

// The measured values the live display shows, one series each, with the
// unit the display gives them. Which of them a snapshot carries depends on
// the model and its modes, exactly as on the display.
enum TrendSeriesId {
    kInputVoltage,
    kInputCurrent,
    kInputTemperature,
    kConverted,
    kOutputVoltage,
    kOutputCurrent,
    kCounter,
    kSensorTemperature,
    kHumidity,
    kPressure,
    kTrendSeriesCount
};

// Series that share a unit share a value axis.
enum TrendAxis { kVoltAxis, kMilliampereAxis, kCelsiusAxis, kConvertedAxis, kCountAxis, kPercentAxis, kPascalAxis };

struct TrendSeriesInfo
{
    const char* nameKey;  // language key of the series' name
    const char* unit;     // as the display writes it after the value; empty: none
    int decimals;
    TrendAxis axis;
    QColor color;
};

const TrendSeriesInfo& SeriesInfo(int series);

// One snapshot's values; NaN where the display shows no number for the
// series (not in this mode, or a sensor fault in its place).
using TrendValues = std::array<double, kTrendSeriesCount>;

TrendValues TrendValuesOf(const LiveValues& live);

inline bool HasValue(double value)
{
    return !std::isnan(value);
}

// A value as the display writes it, without the unit.
QString FormatTrendValue(int series, double value);
