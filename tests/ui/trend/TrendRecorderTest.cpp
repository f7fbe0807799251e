// The live trend without its window: which series a snapshot feeds for each
// model and mode (as the live display shows them), the bounded recorder,
// decimation that keeps every extreme, and the CSV export.

#include "app/CLanguage.h"
#include "link/LiveValues.h"
#include "ui/trend/TrendCsv.h"
#include "ui/trend/TrendRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>

namespace {

// Sets the process time zone to UTC when the file loads, before any test runs, so the CSV times
// come out with +00:00; the bool only makes the lambda run.
const bool utc = [] {
    setenv("TZ", "UTC", 1);
    tzset();
    return true;
}();

// 2024-03-01T10:00:00Z
constexpr qint64 kStart = 1709287200000;

// A snapshot with the online flag, model and mode set; every other field is what LiveValues'
// default construction leaves.
LiveValues Online(uint16_t model, int16_t mode)
{
    LiveValues live;
    live.online = 1;
    live.modelId = model;
    live.mode = mode;
    return live;
}

// Online plus whatever change sets, so each case names only the fields it is about.
template <typename Change>
LiveValues With(uint16_t model, int16_t mode, Change change)
{
    LiveValues live = Online(model, mode);
    change(live);
    return live;
}

struct SeriesCase
{
    const char* name;
    LiveValues live;
    std::map<int, double> values;  // every series with a value; the others have none
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const SeriesCase& c, std::ostream* out)
{
    *out << c.name;
}

// The two model ids the cases use; UnknownModel uses 30, which is neither.
constexpr uint16_t kTk310 = 27;
constexpr uint16_t kTk320 = 28;

// Worked from the expectations: input voltage and current are raw / 100 (1234 gives 12.34 V, 2000
// gives 20.0 mA), input and sensor temperatures raw / 10 (-215 gives -21.5), humidity is raw, and
// a raw -1 reads as 65535 for voltage and pressure (655.35 V, 65535 Pa).
const SeriesCase kSeriesCases[] = {
    {"Tk310CounterIsUnsigned", With(kTk310, 0, [](auto& v) { v.counter = 4294967295u; }), {{kCounter, 4294967295.0}}},
    {"Tk310LogicInputHasNoNumber", Online(kTk310, 1), {}},
    {"Tk310VoltageWithConversion",
     With(kTk310, 2,
          [](auto& v) {
              // 12.34f makes the expected value the float nearest 12.34, which differs from the
              // double 12.34 by far more than EXPECT_DOUBLE_EQ's four ulps, so the voltage must
              // come out at float precision.
              v.inputValue = 1234;
              v.conversionEnabled = 1;
              v.convertedValue = -5;
          }),
     {{kInputVoltage, 12.34f}, {kConverted, -5}}},
    {"Tk310ConversionOnlyWhenExactlyOne",
     With(kTk310, 2,
          [](auto& v) {
              v.inputValue = 1234;
              // 2 is not 1, so this TK-310 shows no converted value; the TK-320 case below does
              // show one for 2.
              v.conversionEnabled = 2;
          }),
     {{kInputVoltage, 12.34f}}},
    {"Tk310VoltageReadAsUnsigned", With(kTk310, 2, [](auto& v) { v.inputValue = -1; }), {{kInputVoltage, 655.35f}}},
    {"Tk310Current", With(kTk310, 3, [](auto& v) { v.inputValue = 2000; }), {{kInputCurrent, 20.0}}},
    {"Tk310NtcTemperature", With(kTk310, 4, [](auto& v) { v.inputValue = -215; }), {{kInputTemperature, -21.5f}}},
    {"Tk310PtShortCircuitIsNoValue", With(kTk310, 6, [](auto& v) { v.inputValue = -9999; }), {}},
    {"Tk310PtcBreakIsNoValue", With(kTk310, 5, [](auto& v) { v.inputValue = 9999; }), {}},
    {"Tk310TtlConverterHasNoNumber", Online(kTk310, 7), {}},
    {"Tk310DigitalTemperatureAndHumidity",
     With(kTk310, 8,
          [](auto& v) {
              // Sensor 2 gives both temperature and humidity; the temperature-only case below
              // leaves digitalSensor as default construction gives it.
              v.digitalSensor = 2;
              v.sensorTemperature = 235;
              v.sensorHumidity = 45;
          }),
     {{kSensorTemperature, 23.5}, {kHumidity, 45}}},
    // On the TK-310 a broken temperature sensor breaks the humidity too.
    {"Tk310BrokenSensorGivesNeither",
     With(kTk310, 8,
          [](auto& v) {
              v.digitalSensor = 2;
              // 9999 marks a broken reading, as it does for the PTC input above.
              v.sensorTemperature = 9999;
              v.sensorHumidity = 45;
          }),
     {}},
    {"Tk310TemperatureOnlySensor",
     With(kTk310, 8, [](auto& v) { v.sensorTemperature = -50; }),
     {{kSensorTemperature, -5.0}}},
    {"Tk310PressureIsUnsigned",
     With(kTk310, 8,
          [](auto& v) {
              v.digitalSensor = 4;
              // Sensor 4 takes its pressure from the humidity field, read unsigned: -1 gives 65535
              // Pa.
              v.sensorHumidity = -1;
          }),
     {{kPressure, 65535}}},
    {"Tk310UnknownSensor", With(kTk310, 8, [](auto& v) { v.digitalSensor = 5; }), {}},
    {"Tk310UnknownMode", With(kTk310, 9, [](auto& v) { v.counter = 7; }), {}},
    {"Tk320VoltageConversionWhenNotZero",
     With(kTk320, 2,
          [](auto& v) {
              v.inputValue = 500;
              // The TK-320 converts for any non-zero conversionEnabled, unlike the TK-310.
              v.conversionEnabled = 2;
              v.convertedValue = 77;
          }),
     {{kInputVoltage, 5.0}, {kConverted, 77}}},
    // On the TK-320 the humidity breaks on its own.
    {"Tk320BrokenTemperatureKeepsHumidity",
     With(kTk320, 8,
          [](auto& v) {
              v.digitalSensor = 2;
              v.sensorTemperature = 9999;
              v.sensorHumidity = 45;
          }),
     {{kHumidity, 45}}},
    {"Tk320BrokenHumidityKeepsTemperature",
     With(kTk320, 8,
          [](auto& v) {
              v.digitalSensor = 1;
              v.digitalParameter = 1;
              v.sensorTemperature = 201;
              v.sensorHumidity = 9999;
          }),
     {{kSensorTemperature, 20.1f}}},
    {"Tk320NoPressureSensor", With(kTk320, 8, [](auto& v) { v.digitalSensor = 4; }), {}},
    {"Tk320CounterWithAutomaticOutputShowsNoOutput",
     With(kTk320, 0,
          [](auto& v) {
              v.counter = 12;
              // Output mode 1 next to a counter adds no output series, while modes 3 and 4 below
              // show the output as voltage or current at raw / 100 (500 gives 5.0 V, 1200 gives
              // 12.0 mA).
              v.outputMode = 1;
              v.outputValue = 300;
          }),
     {{kCounter, 12}}},
    {"Tk320CounterWithManualVoltageOutput",
     With(kTk320, 0,
          [](auto& v) {
              v.counter = 12;
              v.outputMode = 3;
              v.outputValue = 500;
          }),
     {{kCounter, 12}, {kOutputVoltage, 5.0}}},
    {"Tk320LogicInputWithManualCurrentOutput",
     With(kTk320, 1,
          [](auto& v) {
              v.outputMode = 4;
              v.outputValue = 1200;
          }),
     {{kOutputCurrent, 12.0}}},
    {"Tk320CurrentWithAutomaticCurrentOutput",
     With(kTk320, 3,
          [](auto& v) {
              v.inputValue = 1600;
              // Output mode 2 does feed the output current, 1000 as 10.0 mA, next to the current
              // input.
              v.outputMode = 2;
              v.outputValue = 1000;
          }),
     {{kInputCurrent, 16.0}, {kOutputCurrent, 10.0}}},
    {"Tk320TemperatureWithOutputBeyondTheModes",
     With(kTk320, 4,
          [](auto& v) {
              v.inputValue = 250;
              // Output mode 6 feeds no output series.
              v.outputMode = 6;
              v.outputValue = 100;
          }),
     {{kInputTemperature, 25.0}}},
    {"Tk320VoltagePulses",
     With(kTk320, 11,
          [](auto& v) {
              // Mode 11 feeds three series at once: the input voltage, the counter and output mode
              // 4's current.
              v.inputValue = 1100;
              v.counter = 3;
              v.outputMode = 4;
              v.outputValue = 400;
          }),
     {{kInputVoltage, 11.0}, {kCounter, 3}, {kOutputCurrent, 4.0}}},
    {"Tk320CurrentPulses",
     With(kTk320, 12,
          [](auto& v) {
              v.inputValue = 400;
              v.counter = 1;
          }),
     {{kInputCurrent, 4.0}, {kCounter, 1}}},
    {"Tk320TtlModeIsNotOneOfItsModes", With(kTk320, 7, [](auto& v) { v.inputValue = 400; }), {}},
    {"Offline", With(kTk310, 0, [](auto& v) { v.online = 0; }), {}},
    {"UnknownModel", With(30, 0, [](auto& v) { v.counter = 1; }), {}},
};

class TrendSeriesOfSnapshots : public testing::TestWithParam<SeriesCase>
{};

TEST_P(TrendSeriesOfSnapshots, AreTheValuesTheDisplayShows)
{
    const SeriesCase& c = GetParam();
    // Each series must have exactly the case's value or none at all, so a case also fails if an
    // unlisted series gets fed.
    const TrendValues values = TrendValuesOf(c.live);
    for (int series = 0; series < kTrendSeriesCount; ++series) {
        // Names the series in every failure raised during this pass of the loop.
        SCOPED_TRACE(SeriesInfo(series).nameKey);
        const auto expected = c.values.find(series);
        if (expected == c.values.end()) {
            // Streams the unexpected value into the failure message.
            EXPECT_FALSE(HasValue(values[series])) << values[series];
        } else {
            EXPECT_DOUBLE_EQ(values[series], expected->second);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Snapshots, TrendSeriesOfSnapshots, testing::ValuesIn(kSeriesCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(TrendSeriesTitles, CarryTheDisplaysUnits)
{
    // Default-constructed, with no language file loaded, it gives these English titles.
    CLanguage english;
    EXPECT_EQ(SeriesTitle(kInputVoltage, english), QStringLiteral("Input voltage, V"));
    EXPECT_EQ(SeriesTitle(kOutputCurrent, english), QStringLiteral("Output current, mA"));
    EXPECT_EQ(SeriesTitle(kSensorTemperature, english), QStringLiteral("Sensor temperature, \u00B0C"));
    EXPECT_EQ(SeriesTitle(kHumidity, english), QStringLiteral("Humidity, %"));
    EXPECT_EQ(SeriesTitle(kPressure, english), QStringLiteral("Pressure, Pa"));
    EXPECT_EQ(SeriesTitle(kCounter, english), QStringLiteral("Counter"));
}

// A device switched from voltage to current and then offline: each tick's
// sample lands in the series of the mode it was taken in.
TEST(TrendRecording, SnapshotsOfChangingModesLandInTheirSeries)
{
    TrendRecorder recorder;
    const LiveValues voltage = With(kTk310, 2, [](auto& v) { v.inputValue = 250; });
    const LiveValues current = With(kTk310, 3, [](auto& v) { v.inputValue = 1800; });
    LiveValues offline = current;
    offline.online = 0;
    // Ticks fall 250 ms apart at offsets 0, 250, 500, 750, 1000 and 1250; the offline tick at 750
    // and the mode-1 tick at 1250, which has no number, are the two that drop out.
    const LiveValues sequence[] = {voltage, voltage, current, offline, current, Online(kTk310, 1)};
    for (size_t i = 0; i < std::size(sequence); ++i)
        recorder.Add(kStart + qint64(i) * 250, sequence[i]);

    // Offline and value-less ticks are not recorded.
    ASSERT_EQ(recorder.Size(), 4u);
    // Kept samples keep their own tick times, so a gap stays at 750.
    const qint64 times[] = {kStart, kStart + 250, kStart + 500, kStart + 1000};
    const double volts[] = {2.5, 2.5, NAN, NAN};
    const double milliamperes[] = {NAN, NAN, 18.0, 18.0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(recorder.TimeAt(i), times[i]);
        // Presence is compared first because NAN never equals NAN; values are compared only where
        // one is expected.
        EXPECT_EQ(HasValue(recorder.ValueAt(i, kInputVoltage)), HasValue(volts[i])) << i;
        EXPECT_EQ(HasValue(recorder.ValueAt(i, kInputCurrent)), HasValue(milliamperes[i])) << i;
        if (HasValue(volts[i])) {
            EXPECT_DOUBLE_EQ(recorder.ValueAt(i, kInputVoltage), volts[i]);
        }
        if (HasValue(milliamperes[i])) {
            EXPECT_DOUBLE_EQ(recorder.ValueAt(i, kInputCurrent), milliamperes[i]);
        }
    }
    EXPECT_TRUE(recorder.HasAny(kInputVoltage));
    // No snapshot was taken in counter mode, so the counter has nothing.
    EXPECT_FALSE(recorder.HasAny(kCounter));
}

// Every other series is NAN, meaning no value, so each tick feeds exactly one series.
TrendValues Only(int series, double value)
{
    TrendValues values;
    values.fill(NAN);
    values[series] = value;
    return values;
}

TEST(TrendRecording, RingDropsTheOldestAndForgetsTheirSeries)
{
    // A ring of three samples.
    TrendRecorder recorder(3);
    recorder.AddValues(kStart, Only(kCounter, 1));
    recorder.AddValues(kStart + 1, Only(kHumidity, 2));
    recorder.AddValues(kStart + 2, Only(kHumidity, 3));
    // Still true while the counter sample is one of the three held.
    EXPECT_TRUE(recorder.HasAny(kCounter));
    recorder.AddValues(kStart + 3, Only(kHumidity, 4));
    ASSERT_EQ(recorder.Size(), 3u);
    // The fourth add pushed out the first sample, so the oldest time is now kStart + 1.
    EXPECT_EQ(recorder.TimeAt(0), kStart + 1);
    EXPECT_DOUBLE_EQ(recorder.ValueAt(2, kHumidity), 4);
    EXPECT_FALSE(recorder.HasAny(kCounter)) << "the only counter value has dropped";
}

// Storage grows in steps up to the ring's size; the ring then wraps over
// what was grown, and a cleared recorder starts again from nothing.
TEST(TrendRecording, WrapsOverGrownStorageAndStartsAfreshWhenCleared)
{
    const size_t capacity = 10000;
    TrendRecorder recorder(capacity);
    // 20123 adds into 10000 slots: the ring keeps i from 10123 to 20122.
    for (size_t i = 0; i < 2 * capacity + 123; ++i)
        recorder.AddValues(kStart + qint64(i), Only(kCounter, double(i)));
    ASSERT_EQ(recorder.Size(), capacity);
    EXPECT_EQ(recorder.Capacity(), capacity);
    EXPECT_EQ(recorder.TimeAt(0), kStart + qint64(capacity + 123));
    EXPECT_DOUBLE_EQ(recorder.ValueAt(capacity - 1, kCounter), double(2 * capacity + 122));
    // A window three capacities wide with one column per sample; the single piece must run from
    // the oldest kept value to the newest, in time order, across the point where the ring wrapped.
    const auto pieces = recorder.Decimate(kCounter, kStart, kStart + qint64(3 * capacity), int(capacity));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].front().y(), double(capacity + 123));
    EXPECT_EQ(pieces[0].back().y(), double(2 * capacity + 122));
    EXPECT_TRUE(std::is_sorted(pieces[0].begin(), pieces[0].end(),
                               [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));

    // Clear empties both the samples and the per-series record of what is held.
    recorder.Clear();
    EXPECT_EQ(recorder.Size(), 0u);
    EXPECT_FALSE(recorder.HasAny(kCounter));
    // The first sample after Clear becomes index 0.
    recorder.AddValues(kStart, Only(kHumidity, 40));
    ASSERT_EQ(recorder.Size(), 1u);
    EXPECT_DOUBLE_EQ(recorder.ValueAt(0, kHumidity), 40);
}

TEST(TrendRecording, TimeNeverGoesBack)
{
    TrendRecorder recorder;
    recorder.AddValues(kStart + 5000, Only(kCounter, 1));
    // The clock was set back by an hour.
    recorder.AddValues(kStart - 3600000, Only(kCounter, 2));
    // The step back is stored at the previous time, so times never decrease; with two samples at
    // kStart + 5000, Nearest gives the first.
    EXPECT_EQ(recorder.TimeAt(1), kStart + 5000);
    EXPECT_EQ(recorder.Nearest(kStart + 5000), 0u);
}

TEST(TrendRecording, HoldsEightHoursAtFourSamplesASecond)
{
    // 8 * 3600 * 4 is 115200 samples.
    EXPECT_GE(TrendRecorder::kCapacity, size_t(8 * 3600 * 4));
}

TEST(TrendRecording, NearestSample)
{
    TrendRecorder recorder;
    // An empty recorder gives 0.
    EXPECT_EQ(recorder.Nearest(kStart), 0u) << "empty";
    for (qint64 t : {0, 250, 500, 1500})
        recorder.AddValues(kStart + t, Only(kCounter, double(t)));
    // Samples at 0, 250, 500 and 1500: 124 is nearer 0 than 250 and 126 nearer 250; 990 is 490
    // from 500 and 510 from 1500, 1010 the other way round; times before the first or past the
    // last give the end sample.
    const std::pair<qint64, size_t> cases[] = {{-100, 0}, {124, 0}, {126, 1}, {990, 2}, {1010, 3}, {9999, 3}};
    for (const auto& [at, nearest] : cases)
        EXPECT_EQ(recorder.Nearest(kStart + at), nearest) << at;
}

// Eight hours of a flat signal with one sample far above and one far below:
// whatever the number of columns, both stay on the plot, and the plot costs
// two points a column however many samples there are.
TEST(TrendDecimation, KeepsASingleSampleSpikeAndDip)
{
    const size_t samples = 8 * 3600 * 4;
    TrendRecorder recorder(samples);
    for (size_t i = 0; i < samples; ++i) {
        // Flat 1.0 except a 50.0 at sample 54321 and a -7.0 at sample 100000.
        const double value = i == 54321 ? 50.0 : i == 100000 ? -7.0 : 1.0;
        recorder.AddValues(kStart + qint64(i) * 250, Only(kInputVoltage, value));
    }
    // end is (115200 - 1) * 250 = 28799750 ms after kStart.
    const qint64 end = recorder.TimeAt(samples - 1);
    // At one column the at most two points must be exactly 50 and -7.
    for (int columns : {1, 7, 800, 3000}) {
        SCOPED_TRACE(columns);
        const auto pieces = recorder.Decimate(kInputVoltage, kStart, end, columns);
        ASSERT_EQ(pieces.size(), 1u);
        double low = 1e9, high = -1e9;
        for (const QPointF& p : pieces[0]) {
            low = std::min(low, p.y());
            high = std::max(high, p.y());
        }
        EXPECT_EQ(high, 50.0);
        EXPECT_EQ(low, -7.0);
        EXPECT_LE(pieces[0].size(), size_t(2 * columns));
        EXPECT_TRUE(std::is_sorted(pieces[0].begin(), pieces[0].end(),
                                   [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));
        // One column's width in ms, 28799750 / 800 or about 36000 at 800 columns; the first and
        // last points must each fall within one column of their end.
        const double column = double(end - kStart) / columns;
        EXPECT_LT(pieces[0].front().x() - double(kStart), column) << "the line starts in the first column";
        EXPECT_LT(double(end) - pieces[0].back().x(), column) << "and ends in the last";
    }
}

TEST(TrendDecimation, ShowsOnlyTheTimeWindowAndBreaksAtGapsAndMissingValues)
{
    TrendRecorder recorder;
    // Counter 0 to 19 in 250 ms steps, the last at kStart + 4750.
    for (int i = 0; i < 20; ++i)
        recorder.AddValues(kStart + i * 250, Only(kCounter, i));
    // Offline for five seconds, then a tick without a counter value.
    recorder.AddValues(kStart + 10000, Only(kCounter, 100));
    // 10000 comes 5250 ms after the last sample, a gap that starts a new piece.
    recorder.AddValues(kStart + 10250, Only(kCounter, 101));
    // A tick with humidity but no counter breaks the counter's line as well.
    recorder.AddValues(kStart + 10500, Only(kHumidity, 5));
    recorder.AddValues(kStart + 10750, Only(kCounter, 102));

    // Samples 2 to 5 only; one point each at this many columns.
    const auto window = recorder.Decimate(kCounter, kStart + 500, kStart + 1250, 1000);
    // At 1000 columns over 750 ms each column is under a millisecond, so every sample is its own
    // point and nothing is merged.
    ASSERT_EQ(window.size(), 1u);
    ASSERT_EQ(window[0].size(), 4u);
    EXPECT_EQ(window[0].front().y(), 2);
    EXPECT_EQ(window[0].back().y(), 5);

    const auto all = recorder.Decimate(kCounter, kStart, kStart + 11000, 1000);
    // The pieces are the first 20 samples, then 100 and 101, then 102 alone after the humidity
    // tick.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].size(), 20u);
    EXPECT_EQ(all[1].size(), 2u);
    EXPECT_EQ(all[2].size(), 1u);
    EXPECT_EQ(all[2][0].y(), 102);

    // A series never recorded gives no pieces, and so do zero columns.
    EXPECT_TRUE(recorder.Decimate(kPressure, kStart, kStart + 11000, 1000).empty());
    EXPECT_TRUE(recorder.Decimate(kCounter, kStart, kStart + 11000, 0).empty());
}

TEST(TrendExport, CsvHasOneColumnPerRecordedSeries)
{
    TrendRecorder recorder;
    // Conversion 1 on a TK-320 feeds the converted value -5 next to 12.34 V.
    recorder.Add(kStart, With(kTk320, 2, [](auto& v) {
                     v.inputValue = 1234;
                     v.conversionEnabled = 1;
                     v.convertedValue = -5;
                 }));
    // No conversion on this tick, so its converted field stays empty.
    recorder.Add(kStart + 250, With(kTk320, 2, [](auto& v) { v.inputValue = 1235; }));
    // 4000000000 does not fit in int32 and must be written in full.
    recorder.Add(kStart + 1500, With(kTk320, 0, [](auto& v) { v.counter = 4000000000u; }));
    CLanguage english;
    // The CSV ends in a newline, so the split leaves a last empty string.
    const QStringList lines = TrendCsv(recorder, english).split(u'\n');
    // Only series with a recorded value get a column, in series order; the voltage title holds a
    // comma and so is quoted.
    const QStringList expected = {
        "Time,\"Input voltage, V\",Converted value,Counter",
        "2024-03-01T10:00:00.000+00:00,12.34,-5,",
        "2024-03-01T10:00:00.250+00:00,12.35,,",
        "2024-03-01T10:00:01.500+00:00,,,4000000000",
        "",
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].toStdString(), expected[i].toStdString()) << "line " << i;
}

}  // namespace
