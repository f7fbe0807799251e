/*
 * Maps a live snapshot to one value per trend series, NaN where there is none, and holds each
 * series' name key, unit, decimals, axis and colour. TrendValuesOf starts with every series
 * missing and returns that unless the device reports online. Otherwise it dispatches on the model,
 * and each model's function picks series by the input mode, with shared helpers for the analogue
 * input, the digital sensor and the output. Raw values are scaled in single precision, as the
 * helpers' comments state.
 */
#include "ui/trend/TrendSeries.h"

#include "link/DeviceFacts.h"
#include "link/LiveValues.h"

#include <limits>

using namespace DeviceFacts;

namespace {

// Indexed by series number; each entry's axis chooses the value range it is drawn against, and its
// decimals are used by FormatTrendValue.
const TrendSeriesInfo kSeries[kTrendSeriesCount] = {
    {"TREND_SERIES_INPUT_VOLTAGE", "V", 2, kVoltAxis, QColor(0x1F, 0x5F, 0xBF)},
    {"TREND_SERIES_INPUT_CURRENT", "mA", 2, kMilliampereAxis, QColor(0x0E, 0x8A, 0x8A)},
    {"TREND_SERIES_INPUT_TEMP", "\u00B0C", 1, kCelsiusAxis, QColor(0xD0, 0x40, 0x20)},
    {"TREND_SERIES_CONVERTED", "", 0, kConvertedAxis, QColor(0x7A, 0x3F, 0xB0)},
    {"TREND_SERIES_OUTPUT_VOLTAGE", "V", 2, kVoltAxis, QColor(0x2E, 0x9E, 0x3E)},
    {"TREND_SERIES_OUTPUT_CURRENT", "mA", 2, kMilliampereAxis, QColor(0x8A, 0x6A, 0x10)},
    {"TREND_SERIES_COUNTER", "", 0, kCountAxis, QColor(0x44, 0x44, 0x44)},
    {"TREND_SERIES_SENSOR_TEMP", "\u00B0C", 1, kCelsiusAxis, QColor(0xE0, 0x70, 0x00)},
    {"TREND_SERIES_HUMIDITY", "%", 0, kPercentAxis, QColor(0xD6, 0x33, 0x7F)},
    {"TREND_SERIES_PRESSURE", "Pa", 0, kPascalAxis, QColor(0x90, 0x30, 0x60)},
};

// A missing value is NaN, which compares unequal to everything, itself included, so == cannot find
// it.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Hundredths as the display divides them, in single precision.
double Hundredths(uint16_t raw)
{
    // Divided in float and widened afterwards, e.g. raw 1234 gives the float nearest 12.34, not
    // the double.
    return double(float(raw) / 100.0f);
}

double Tenths(int16_t raw)
{
    // Signed, so negative readings are kept, e.g. -125 gives -12.5.
    return double(float(raw) / 10.0f);
}

void AnalogueInput(const LiveValues& live, TrendValues& v)
{
    switch (live.mode) {
    case kModeVoltage:
    case kModePulseVoltage:
        // The raw input is taken as unsigned for voltage and current, so these never go negative.
        v[kInputVoltage] = Hundredths(uint16_t(live.inputValue));
        break;
    case kModeCurrent:
    case kModePulseCurrent:
        v[kInputCurrent] = Hundredths(uint16_t(live.inputValue));
        break;
    case kModeNtc:
    case kModePtc:
    case kModePt:
        // Break and short readings leave the temperature missing instead of plotting the marker
        // value.
        if (live.inputValue != kSensorBreak && live.inputValue != kSensorShort)
            v[kInputTemperature] = Tenths(live.inputValue);
        break;
    default:
        break;
    }
}

void DigitalSensor(const LiveValues& live, bool humidityBroken, TrendValues& v)
{
    // Only sensor numbers from 0 to kLastTemperatureSensor count; others leave both series
    // missing.
    if (live.digitalSensor < 0 || live.digitalSensor > kLastTemperatureSensor)
        return;
    if (live.sensorTemperature != kSensorBreak)
        v[kSensorTemperature] = Tenths(live.sensorTemperature);
    // Humidity only for sensors above 0, and only when the caller reports it intact.
    if (live.digitalSensor > 0 && !humidityBroken)
        v[kHumidity] = live.sensorHumidity;
}

void Tk310(const LiveValues& live, TrendValues& v)
{
    switch (live.mode) {
    case kModeCounter:
        v[kCounter] = live.counter;
        break;
    case kModeVoltage:
    case kModeCurrent:
        AnalogueInput(live, v);
        // The converted value only when conversionEnabled is exactly 1.
        if (live.conversionEnabled == 1)
            v[kConverted] = live.convertedValue;
        break;
    case kModeNtc:
    case kModePtc:
    case kModePt:
        AnalogueInput(live, v);
        break;
    case kModeDigital:
        // The pressure sensor's reading comes from the humidity field, taken as unsigned; other
        // sensors count humidity as broken when the temperature reads a break.
        if (live.digitalSensor == kPressureSensor)
            v[kPressure] = uint16_t(live.sensorHumidity);
        else
            DigitalSensor(live, live.sensorTemperature == kSensorBreak, v);
        break;
    default:
        break;
    }
}

// The output of the counting modes shows only when set by hand.
void OutputOfCountingMode(const LiveValues& live, TrendValues& v)
{
    if (live.outputMode == kOutputVoltageManual)
        v[kOutputVoltage] = Hundredths(uint16_t(live.outputValue));
    else if (live.outputMode == kOutputCurrentManual)
        v[kOutputCurrent] = Hundredths(uint16_t(live.outputValue));
}

void OutputOfMeasuringMode(const LiveValues& live, TrendValues& v)
{
    if (live.outputMode == kOutputVoltageAuto || live.outputMode == kOutputVoltageManual)
        v[kOutputVoltage] = Hundredths(uint16_t(live.outputValue));
    else if (live.outputMode == kOutputCurrentAuto || live.outputMode == kOutputCurrentManual)
        v[kOutputCurrent] = Hundredths(uint16_t(live.outputValue));
}

void Tk320(const LiveValues& live, TrendValues& v)
{
    switch (live.mode) {
    case kModeCounter:
        v[kCounter] = live.counter;
        // Counting modes show the output only when set by hand; measuring modes show it in
        // automatic mode too.
        OutputOfCountingMode(live, v);
        break;
    case kModeLogic:
        OutputOfCountingMode(live, v);
        break;
    case kModePulseVoltage:
    case kModePulseCurrent:
        AnalogueInput(live, v);
        v[kCounter] = live.counter;
        OutputOfCountingMode(live, v);
        break;
    case kModeVoltage:
    case kModeCurrent:
        AnalogueInput(live, v);
        if (live.conversionEnabled != 0)
            v[kConverted] = live.convertedValue;
        OutputOfMeasuringMode(live, v);
        break;
    case kModeNtc:
    case kModePtc:
    case kModePt:
        AnalogueInput(live, v);
        OutputOfMeasuringMode(live, v);
        break;
    case kModeDigital:
        // Here humidity counts as broken when its own field reads a break.
        DigitalSensor(live, live.sensorHumidity == kSensorBreak, v);
        OutputOfMeasuringMode(live, v);
        break;
    default:
        break;
    }
}

}  // namespace

const TrendSeriesInfo& SeriesInfo(int series)
{
    // No range check; series must be 0 to kTrendSeriesCount - 1.
    return kSeries[series];
}

TrendValues TrendValuesOf(const LiveValues& live)
{
    TrendValues v;
    v.fill(kNone);
    // Only online equal to 1 counts; any other value leaves every series missing.
    if (live.online != 1)
        return v;
    // Other models also give every series missing.
    if (live.modelId == kTk310)
        Tk310(live, v);
    else if (live.modelId == kTk320)
        Tk320(live, v);
    return v;
}

QString FormatTrendValue(int series, double value)
{
    // E.g. a series with 2 decimals shows 12.3 as "12.30".
    return QString::number(value, 'f', SeriesInfo(series).decimals);
}
