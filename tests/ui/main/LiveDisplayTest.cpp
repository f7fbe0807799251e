// What the live display shows for every mode of both models, and what each
// tick does to the status block, checked in both shipped languages.

#include "link/DeviceFacts.h"
#include "ShippedLanguages.h"
#include "tests/params/QtPrinters.h"

#include "resources/icons/ProgramIcons.h"
#include "ui/main/DisplayColours.h"
#include "ui/main/LiveValueDisplay.h"
#include "ui/main/TickDisplay.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>

namespace {

using DisplayColours::kAlarm;
using DisplayColours::kValue;

// One expected row: title and value are keys or literal texts (see Shown);
// an icon replaces the value text.
struct Row
{
    // A translation key or a literal text; Expected passes it through Shown with the loaded
    // language.
    const char* title;
    // Ignored by Expected when icon is set, where an empty text is expected instead.
    const char* value;
    // 0 means no icon; any other value is the expected icon id and makes the expected text empty.
    int icon;
    // Read with QString::fromUtf8 in Expected, so it is given as UTF-8 bytes.
    const char* suffix;
    // Compared with the row's valueColour; kAlarm marks a fault text, kValue everything else.
    uint32_t colour;
};

// A plain value row with no icon; it has no suffix and the value colour unless they are given.
Row Text(const char* title, const char* value, const char* suffix = "", uint32_t colour = kValue)
{
    return {title, value, 0, suffix, colour};
}
// Like Text, but in kAlarm, which OnlyFaultTextsAreRed requires for every TXT_BREAK or
// TXT_SHORTCUT text.
Row Fault(const char* title, const char* value, const char* suffix)
{
    return {title, value, 0, suffix, kAlarm};
}
// An icon row has an empty value and suffix and always the value colour.
Row Icon(const char* title, int icon)
{
    return {title, "", icon, "", kValue};
}

// The expectations pair IO2 low with the rising-step icon and IO2 high with the falling-step one.
const Row kIo2Low = Icon("MAIN_TITLE_STATE_IO2", ICON_STEP_RISING);
const Row kIo2High = Icon("MAIN_TITLE_STATE_IO2", ICON_STEP_FALLING);
const Row kRelayOff = Icon("MAIN_TITLE_STATE_REL", ICON_RELAY_OFF);
const Row kRelayOn = Icon("MAIN_TITLE_STATE_REL", ICON_RELAY_ON);
const Row kAbove = Icon("MAIN_TITLE_TRESHOLD", ICON_ABOVE_THRESHOLD);
const Row kBelow = Icon("MAIN_TITLE_TRESHOLD", ICON_BELOW_THRESHOLD);
const Row kManual = Text("MAIN_TITLE_OUT_CONTROL", "TXT_MANUAL");
const Row kAuto = Text("MAIN_TITLE_OUT_CONTROL", "TXT_AUTO");
// A leading space, then the degree sign as a UTF-8 escape; the space is part of the suffix the
// display must give.
const char* const kDegrees = " \u00B0C";

struct Rows
{
    // The six display rows in display order; nullopt means the row is hidden, which Describe
    // prints as "(hidden)".
    std::optional<Row> input1, input2, threshold, output1, output2, output3;

    // Maps index 0 to 5 onto the fields in declaration order, matching the order of FillLiveRows'
    // rows; only indexes 0 to 5 exist.
    const std::optional<Row>& operator[](int row) const
    {
        const std::optional<Row>* all[] = {&input1, &input2, &threshold, &output1, &output2, &output3};
        return *all[row];
    }
};

struct RowsCase
{
    const char* name;
    // Set with designated initializers, so every field left out keeps its default.
    LiveValues live;
    const char* mode;  // nullptr: the mode label keeps its text
    Rows rows;
};

// Shorthands that keep the table rows short. kVolt, kCur, kTemp and kHumi each carry an above and
// a below status bit.
constexpr uint16_t k310 = DeviceFacts::kTk310;
constexpr uint16_t k320 = DeviceFacts::kTk320;
constexpr uint32_t kIo2 = LiveValues::kIo2High;
constexpr uint32_t kRelay = LiveValues::kRelayOn;
constexpr auto kVolt = LiveValues::kVoltageThreshold;
constexpr auto kCur = LiveValues::kCurrentThreshold;
constexpr auto kTemp = LiveValues::kTemperatureThreshold;
constexpr auto kHumi = LiveValues::kHumidityThreshold;

// Traced examples: inputValue 1234 in a voltage mode gives 12.34 V. inputValue -1 is read as 65535
// and so gives 655.35 V. With both threshold bits set, "above" wins. Threshold bits that belong to
// another quantity are ignored. On the TK-310 only conversionEnabled 1 shows the converted row,
// while the TK-320 shows it for any value but 0. Unknown modes give no mode text and no rows. On
// the TK-320, digitalParameter 1 puts humidity first, and an unknown outputMode still shows the
// Auto control row.
const RowsCase kRowsCases[] = {
    // TK-310
    {"310 counter at its top",
     {.online = 1, .modelId = k310, .statusBits = kIo2, .counter = 4294967295u, .mode = 0},
     "MAIN_DEV_MODE_COUNTER",
     {kIo2High, {}, {}, Text("MAIN_TITLE_COUNTER", "4294967295"), {}, kRelayOff}},
    {"310 counter, IO2 low, relay on",
     {.online = 1, .modelId = k310, .statusBits = kRelay, .counter = 7, .mode = 0},
     "MAIN_DEV_MODE_COUNTER",
     {kIo2Low, {}, {}, Text("MAIN_TITLE_COUNTER", "7"), {}, kRelayOn}},
    {"310 logic input",
     {.online = 1, .modelId = k310, .statusBits = kIo2 | kRelay, .counter = 9, .mode = 1},
     "MAIN_DEV_MODE_LOG_IMP",
     {kIo2High, {}, {}, {}, {}, kRelayOn}},
    {"310 voltage, conversion on",
     {.online = 1, .modelId = k310, .inputValue = 1234, .convertedValue = -5, .mode = 2, .conversionEnabled = 1},
     "MAIN_DEV_MODE_VOLT",
     {Text("MAIN_TITLE_VOLTAGE", "12.34", " V"), {}, {}, Text("MAIN_TITLE_CONVERT", "-5"), {}, kRelayOff}},
    {"310 voltage, conversion 2 is not on",
     {.online = 1, .modelId = k310, .inputValue = 1234, .convertedValue = -5, .mode = 2, .conversionEnabled = 2},
     "MAIN_DEV_MODE_VOLT",
     {Text("MAIN_TITLE_VOLTAGE", "12.34", " V"), {}, {}, {}, {}, kRelayOff}},
    {"310 voltage reads the register unsigned, above threshold",
     {.online = 1, .modelId = k310, .statusBits = kVolt.above, .inputValue = -1, .mode = 2},
     "MAIN_DEV_MODE_VOLT",
     {Text("MAIN_TITLE_VOLTAGE", "655.35", " V"), {}, kAbove, {}, {}, kRelayOff}},
    {"310 voltage, above and below both set",
     {.online = 1, .modelId = k310, .statusBits = kVolt.above | kVolt.below, .inputValue = 0, .mode = 2},
     "MAIN_DEV_MODE_VOLT",
     {Text("MAIN_TITLE_VOLTAGE", "0.00", " V"), {}, kAbove, {}, {}, kRelayOff}},
    {"310 voltage ignores the current threshold bits",
     {.online = 1, .modelId = k310, .statusBits = kCur.above | kTemp.below, .inputValue = 5, .mode = 2},
     "MAIN_DEV_MODE_VOLT",
     {Text("MAIN_TITLE_VOLTAGE", "0.05", " V"), {}, {}, {}, {}, kRelayOff}},
    {"310 current below threshold, converted",
     {.online = 1,
      .modelId = k310,
      .statusBits = kCur.below,
      .inputValue = 2000,
      .convertedValue = 32767,
      .mode = 3,
      .conversionEnabled = 1},
     "MAIN_DEV_MODE_CUR",
     {Text("MAIN_TITLE_CURRENT", "20.00", " mA"), {}, kBelow, Text("MAIN_TITLE_CONVERT", "32767"), {}, kRelayOff}},
    {"310 NTC short circuit",
     {.online = 1, .modelId = k310, .statusBits = kTemp.below, .inputValue = -9999, .mode = 4},
     "MAIN_DEV_MODE_NTC",
     {Fault("MAIN_TITLE_TEMP", "TXT_SHORTCUT", kDegrees), {}, kBelow, {}, {}, kRelayOff}},
    {"310 NTC below zero",
     {.online = 1, .modelId = k310, .inputValue = -215, .mode = 4},
     "MAIN_DEV_MODE_NTC",
     {Text("MAIN_TITLE_TEMP", "-21.5", kDegrees), {}, {}, {}, {}, kRelayOff}},
    {"310 PTC break",
     {.online = 1, .modelId = k310, .statusBits = kTemp.above, .inputValue = 9999, .mode = 5},
     "MAIN_DEV_MODE_PTC",
     {Fault("MAIN_TITLE_TEMP", "TXT_BREAK", kDegrees), {}, kAbove, {}, {}, kRelayOff}},
    {"310 platinum sensor",
     {.online = 1, .modelId = k310, .inputValue = 1003, .mode = 6},
     "MAIN_DEV_MODE_PT",
     {Text("MAIN_TITLE_TEMP", "100.3", kDegrees), {}, {}, {}, {}, kRelayOff}},
    {"310 TTL converter",
     {.online = 1, .modelId = k310, .statusBits = kRelay, .mode = 7},
     "MAIN_DEV_MODE_TTL",
     {Text("RS-485:", "A+, B-"), {}, {}, Text("UART TTL:", "IO1, IO2"), {}, kRelayOn}},
    {"310 digital sensor breaks both rows through its temperature",
     {.online = 1, .modelId = k310, .sensorTemperature = 9999, .sensorHumidity = 45, .mode = 8, .digitalSensor = 2},
     "MAIN_DEV_MODE_DIG",
     {Fault("MAIN_TITLE_TEMP", "TXT_BREAK", kDegrees),
      Fault("MAIN_TITLE_HUMI", "TXT_BREAK", " %"),
      {},
      {},
      {},
      kRelayOff}},
    {"310 digital sensor, humidity 9999 is a value there",
     {.online = 1, .modelId = k310, .sensorTemperature = 228, .sensorHumidity = 9999, .mode = 8, .digitalSensor = 3},
     "MAIN_DEV_MODE_DIG",
     {Text("MAIN_TITLE_TEMP", "22.8", kDegrees), Text("MAIN_TITLE_HUMI", "9999", " %"), {}, {}, {}, kRelayOff}},
    {"310 temperature-only sensor, threshold on temperature bits",
     {.online = 1,
      .modelId = k310,
      .statusBits = kTemp.above | kHumi.below,
      .sensorTemperature = -9999,
      .mode = 8,
      .digitalSensor = 0},
     "MAIN_DEV_MODE_DIG",
     {Text("MAIN_TITLE_TEMP", "-999.9", kDegrees), {}, kAbove, {}, {}, kRelayOff}},
    {"310 pressure sensor reads unsigned",
     {.online = 1, .modelId = k310, .sensorHumidity = -1, .mode = 8, .digitalSensor = 4},
     "MAIN_DEV_MODE_DIG",
     {Text("MAIN_TITLE_PREAS", "65535", " Pa"), {}, {}, {}, {}, kRelayOff}},
    {"310 unknown digital sensor fills no input row",
     {.online = 1, .modelId = k310, .statusBits = kTemp.below, .mode = 8, .digitalSensor = 5},
     "MAIN_DEV_MODE_DIG",
     {{}, {}, kBelow, {}, {}, kRelayOff}},
    {"310 mode 9 is unknown", {.online = 1, .modelId = k310, .statusBits = kRelay, .mode = 9}, nullptr, {}},
    {"310 negative mode is unknown", {.online = 1, .modelId = k310, .mode = -1}, nullptr, {}},
    // TK-320
    {"320 counter, automatic output shows none",
     {.online = 1, .modelId = k320, .counter = 12, .outputValue = 500, .mode = 0, .outputMode = 1},
     "MAIN_DEV_MODE_COUNTER",
     {kIo2Low, {}, {}, Text("MAIN_TITLE_COUNTER", "12"), {}, {}}},
    {"320 counter, manual voltage output",
     {.online = 1, .modelId = k320, .statusBits = kIo2, .counter = 3, .outputValue = 550, .mode = 0, .outputMode = 3},
     "MAIN_DEV_MODE_COUNTER",
     {kIo2High, {}, {}, Text("MAIN_TITLE_COUNTER", "3"), Text("MAIN_TITLE_OUT_VOLTAGE", "5.50", " V"), kManual}},
    {"320 counter, manual current output",
     {.online = 1, .modelId = k320, .counter = 0, .outputValue = 1999, .mode = 0, .outputMode = 4},
     "MAIN_DEV_MODE_COUNTER",
     {kIo2Low, {}, {}, Text("MAIN_TITLE_COUNTER", "0"), Text("MAIN_TITLE_OUT_CURRENT", "19.99", " mA"), kManual}},
    {"320 logic input, manual output in the first output row",
     {.online = 1, .modelId = k320, .outputValue = 1200, .mode = 1, .outputMode = 4},
     "MAIN_DEV_MODE_LOG",
     {kIo2Low, {}, {}, Text("MAIN_TITLE_OUT_CURRENT", "12.00", " mA"), {}, kManual}},
    {"320 logic input, output off",
     {.online = 1, .modelId = k320, .statusBits = kIo2, .mode = 1, .outputMode = 0},
     "MAIN_DEV_MODE_LOG",
     {kIo2High, {}, {}, {}, {}, {}}},
    {"320 voltage, any conversion value but 0 shows it, automatic voltage output",
     {.online = 1,
      .modelId = k320,
      .statusBits = kVolt.below,
      .inputValue = 1234,
      .outputValue = 617,
      .convertedValue = 77,
      .mode = 2,
      .conversionEnabled = 2,
      .outputMode = 1},
     "MAIN_DEV_MODE_VOLT",
     {Text("MAIN_TITLE_VOLTAGE", "12.34", " V"),
      Text("MAIN_TITLE_CONVERT", "77"),
      kBelow,
      Text("MAIN_TITLE_OUT_VOLTAGE", "6.17", " V"),
      {},
      kAuto}},
    {"320 voltage, no conversion, output off",
     {.online = 1, .modelId = k320, .inputValue = 100, .mode = 2, .conversionEnabled = 0, .outputMode = 0},
     "MAIN_DEV_MODE_VOLT",
     {Text("MAIN_TITLE_VOLTAGE", "1.00", " V"), {}, {}, {}, {}, {}}},
    {"320 current, automatic current output",
     {.online = 1,
      .modelId = k320,
      .statusBits = kCur.above,
      .inputValue = 400,
      .outputValue = 800,
      .mode = 3,
      .outputMode = 2},
     "MAIN_DEV_MODE_CUR",
     {Text("MAIN_TITLE_CURRENT", "4.00", " mA"), {}, kAbove, Text("MAIN_TITLE_OUT_CURRENT", "8.00", " mA"), {}, kAuto}},
    {"320 NTC, unknown output mode shows its control only",
     {.online = 1, .modelId = k320, .inputValue = 250, .outputValue = 5, .mode = 4, .outputMode = 6},
     "MAIN_DEV_MODE_NTC",
     {Text("MAIN_TITLE_TEMP", "25.0", kDegrees), {}, {}, {}, {}, kAuto}},
    {"320 PTC, manual voltage output",
     {.online = 1, .modelId = k320, .inputValue = -9999, .outputValue = 1000, .mode = 5, .outputMode = 3},
     "MAIN_DEV_MODE_PTC",
     {Fault("MAIN_TITLE_TEMP", "TXT_SHORTCUT", kDegrees),
      {},
      {},
      Text("MAIN_TITLE_OUT_VOLTAGE", "10.00", " V"),
      {},
      kManual}},
    {"320 platinum sensor, manual current output",
     {.online = 1,
      .modelId = k320,
      .statusBits = kTemp.below,
      .inputValue = 9999,
      .outputValue = 2000,
      .mode = 6,
      .outputMode = 4},
     "MAIN_DEV_MODE_PT",
     {Fault("MAIN_TITLE_TEMP", "TXT_BREAK", kDegrees),
      {},
      kBelow,
      Text("MAIN_TITLE_OUT_CURRENT", "20.00", " mA"),
      {},
      kManual}},
    {"320 digital sensor breaks only through its humidity",
     {.online = 1, .modelId = k320, .sensorTemperature = 9999, .sensorHumidity = 45, .mode = 8, .digitalSensor = 2},
     "MAIN_DEV_MODE_DIG",
     {Fault("MAIN_TITLE_TEMP", "TXT_BREAK", kDegrees), Text("MAIN_TITLE_HUMI", "45", " %"), {}, {}, {}, {}}},
    {"320 digital sensor, humidity first with its own threshold bits",
     {.online = 1,
      .modelId = k320,
      .statusBits = kHumi.above | kTemp.below,
      .sensorTemperature = 250,
      .sensorHumidity = 9999,
      .mode = 8,
      .digitalSensor = 1,
      .digitalParameter = 1},
     "MAIN_DEV_MODE_DIG",
     {Fault("MAIN_TITLE_HUMI", "TXT_BREAK", " %"), Text("MAIN_TITLE_TEMP", "25.0", kDegrees), kAbove, {}, {}, {}}},
    {"320 digital sensor, humidity first, below",
     {.online = 1,
      .modelId = k320,
      .statusBits = kHumi.below,
      .sensorTemperature = -12,
      .sensorHumidity = 61,
      .mode = 8,
      .digitalSensor = 3,
      .digitalParameter = 1},
     "MAIN_DEV_MODE_DIG",
     {Text("MAIN_TITLE_HUMI", "61", " %"), Text("MAIN_TITLE_TEMP", "-1.2", kDegrees), kBelow, {}, {}, {}}},
    {"320 temperature-only sensor with the humidity parameter",
     {.online = 1,
      .modelId = k320,
      .statusBits = kTemp.above,
      .sensorTemperature = 300,
      .mode = 8,
      .digitalSensor = 0,
      .digitalParameter = 1},
     "MAIN_DEV_MODE_DIG",
     {Text("MAIN_TITLE_TEMP", "30.0", kDegrees), {}, {}, {}, {}, {}}},
    {"320 pressure sensor is not shown",
     {.online = 1, .modelId = k320, .sensorHumidity = 1013, .mode = 8, .outputMode = 0, .digitalSensor = 4},
     "MAIN_DEV_MODE_DIG",
     {}},
    {"320 voltage pulses, manual voltage output",
     {.online = 1,
      .modelId = k320,
      .counter = 65536,
      .inputValue = 480,
      .outputValue = 250,
      .mode = 11,
      .outputMode = 3},
     "MAIN_DEV_MODE_IMP_VOLT",
     {Text("MAIN_TITLE_VOLTAGE", "4.80", " V"),
      {},
      {},
      Text("MAIN_TITLE_COUNTER", "65536"),
      Text("MAIN_TITLE_OUT_VOLTAGE", "2.50", " V"),
      kManual}},
    {"320 current pulses, automatic output shows none",
     {.online = 1,
      .modelId = k320,
      .statusBits = kCur.above,
      .counter = 1,
      .inputValue = 1600,
      .mode = 12,
      .outputMode = 2},
     "MAIN_DEV_MODE_IMP_CUR",
     {Text("MAIN_TITLE_CURRENT", "16.00", " mA"), {}, {}, Text("MAIN_TITLE_COUNTER", "1"), {}, {}}},
    {"320 mode 7 is unknown", {.online = 1, .modelId = k320, .mode = 7, .outputMode = 3}, nullptr, {}},
    {"320 mode 9 is unknown", {.online = 1, .modelId = k320, .mode = 9}, nullptr, {}},
    {"320 mode 10 is unknown", {.online = 1, .modelId = k320, .mode = 10}, nullptr, {}},
    {"320 mode 13 is unknown", {.online = 1, .modelId = k320, .mode = 13}, nullptr, {}},
};

// Flattens a row into one string so that a failing EXPECT_EQ prints every field of both sides; two
// rows compare equal only if title, text, icon, suffix and colour all match.
std::string Describe(const std::optional<LiveRowContent>& row)
{
    if (!row)
        return "(hidden)";
    return "title '" + row->title.toStdString() + "' text '" + row->text.toStdString() + "' icon " +
           std::to_string(row->iconId) + " suffix '" + row->suffix.toStdString() + "' colour " +
           std::to_string(row->valueColour);
}

// Runs once per shipped language name. A language that fails to load ends the test in SetUp,
// before any case runs.
class LiveDisplay : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        language = LoadShippedLanguage(GetParam());
        ASSERT_TRUE(language);
    }

    // Builds the row FillLiveRows should give, in LiveRowContent's field order: title, text, icon
    // id, suffix, colour; a hidden row stays nullopt.
    std::optional<LiveRowContent> Expected(const std::optional<Row>& row) const
    {
        if (!row)
            return std::nullopt;
        // Icon rows expect an empty text, not the translation of their empty value.
        return LiveRowContent{Shown(*language, row->title), row->icon ? QString() : Shown(*language, row->value),
                              row->icon, QString::fromUtf8(row->suffix), row->colour};
    }

    std::unique_ptr<CLanguage> language;
};

// Walks the whole table in the parameter's language, so every case is checked once per shipped
// language.
TEST_P(LiveDisplay, EveryModeOfBothModelsFillsItsRows)
{
    for (const RowsCase& c : kRowsCases) {
        SCOPED_TRACE(c.name);
        // The mode is compared with the language's text for the key, or must be nullopt when the
        // case gives no key.
        const LiveRows shown = FillLiveRows(c.live, *language);
        if (c.mode)
            EXPECT_EQ(shown.mode, language->GetText(QString::fromLatin1(c.mode)));
        else
            EXPECT_EQ(shown.mode, std::nullopt);
        // The Rows index covers six rows, so this loop relies on kLiveRowCount being at most six;
        // a case's unset rows must come out hidden.
        for (int row = 0; row < kLiveRowCount; ++row)
            EXPECT_EQ(Describe(shown.rows[size_t(row)]), Describe(Expected(c.rows[row]))) << "row " << row;
    }
}

// A value shown in the fault colour reads as a fault; once the sensor is
// back, or the mode is another, the row must not stay red.
TEST_P(LiveDisplay, OnlyFaultTextsAreRed)
{
    // Reuses the rows table but checks only colours, so any row added there is covered here too.
    for (const RowsCase& c : kRowsCases) {
        // Rows from unknown modes are all hidden and add nothing to the check.
        for (const std::optional<LiveRowContent>& row : FillLiveRows(c.live, *language).rows) {
            if (!row)
                continue;
            // A fault is recognised by its translated text alone: only TXT_BREAK and TXT_SHORTCUT
            // count, whatever the mode.
            const bool fault =
                row->text == language->GetText("TXT_BREAK") || row->text == language->GetText("TXT_SHORTCUT");
            // Fault rows must be kAlarm and every other row kValue, including icon rows and values
            // that merely equal a sentinel, such as humidity 9999.
            EXPECT_EQ(row->valueColour, fault ? kAlarm : kValue) << c.name << ": " << Describe(row);
        }
    }
}

// One expected status block per tick. The optional buttons hold the enabled state the tick must
// decide, and nullopt means the tick must give no value for that control.
struct TickCase
{
    const char* name;
    LiveValues live;
    const char* state;  // key; its one argument is the version
    uint32_t stateColour;
    // The exact supply text: "-" where there is no reading, else one decimal and " V".
    const char* voltage;
    std::optional<bool> deviceButtons;  // write, read, command list
    std::optional<bool> fileButtons;
    std::optional<bool> relay;
    std::optional<bool> pulse;
    const char* relayText;  // key, or nullptr to leave the caption
};

// Traced examples: deviceVoltage 1230 gives "12.3 V". Firmware 18 leaves pulse off and 19 enables
// it. relayControl 1 disables relay and pulse and keeps the caption. A lit relay bit expects
// IDC_BUTTON_RELAY_0 and an unlit one IDC_BUTTON_RELAY_1. The TK-320 has no relay and shows "-"
// for the supply even with a reading and a relay bit. Offline leaves fileButtons without a value.
const TickCase kTickCases[] = {
    {"offline",
     {.online = 0, .modelId = k310, .version = 20, .deviceVoltage = 2400, .mode = 2},
     "MAIN_STATUS_OFFLINE",
     kAlarm,
     "-",
     false,
     std::nullopt,
     false,
     false,
     nullptr},
    {"310 firmware 18 cannot pulse",
     {.online = 1, .modelId = k310, .version = 18, .statusBits = kRelay, .deviceVoltage = 1230},
     "MAIN_STATUS_CONNECTED",
     DisplayColours::kConnected,
     "12.3 V",
     true,
     true,
     true,
     false,
     "IDC_BUTTON_RELAY_0"},
    // Divided in single precision, 24.05 lies just below and rounds down.
    {"310 firmware 19 pulses, relay off",
     {.online = 1, .modelId = k310, .version = 19, .deviceVoltage = 2405},
     "MAIN_STATUS_CONNECTED",
     DisplayColours::kConnected,
     "24.0 V",
     true,
     true,
     true,
     true,
     "IDC_BUTTON_RELAY_1"},
    {"310 relay driven by the device",
     {.online = 1, .modelId = k310, .version = 19, .statusBits = kRelay, .deviceVoltage = 0, .relayControl = 1},
     "MAIN_STATUS_CONNECTED",
     DisplayColours::kConnected,
     "0.0 V",
     true,
     true,
     false,
     false,
     nullptr},
    {"320 has no relay and no supply reading",
     {.online = 1, .modelId = k320, .version = 65535, .statusBits = kRelay, .deviceVoltage = 1230},
     "MAIN_STATUS_CONNECTED",
     DisplayColours::kConnected,
     "-",
     true,
     true,
     false,
     false,
     nullptr},
};

TEST_P(LiveDisplay, EachTickSetsTheStatusBlockAndTheDeviceButtons)
{
    for (const TickCase& c : kTickCases) {
        SCOPED_TRACE(c.name);
        const TickDisplay shown = DecideTickDisplay(c.live, *language);
        QString state = language->GetText(QString::fromLatin1(c.state));
        // Only online states are formatted, passing the version as unsigned; the offline text is
        // compared as the language gives it.
        if (c.live.online == 1)
            state = QString::asprintf(state.toUtf8().constData(), unsigned(c.live.version));
        EXPECT_EQ(shown.state, state);
        EXPECT_EQ(shown.stateColour, c.stateColour);
        EXPECT_EQ(shown.voltage, QString::fromLatin1(c.voltage));
        EXPECT_EQ(shown.writeButton, c.deviceButtons);
        EXPECT_EQ(shown.readButton, c.deviceButtons);
        EXPECT_EQ(shown.commandList, c.deviceButtons);
        EXPECT_EQ(shown.fileButtons, c.fileButtons);
        EXPECT_EQ(shown.relayButton, c.relay);
        EXPECT_EQ(shown.pulseButton, c.pulse);
        // A case without a relay key expects no caption at all, not an empty one.
        EXPECT_EQ(shown.relayButtonText,
                  c.relayText ? std::optional(language->GetText(QString::fromLatin1(c.relayText))) : std::nullopt);
        // None of these cases uses a model outside the two known ones.
        EXPECT_FALSE(shown.unknownModel);
    }
}

// Even with IO2 high and the counter mode, which online would show, an offline tick hides every
// row and shows "-" as the mode.
TEST_P(LiveDisplay, OfflineHidesEveryRowAndDashesTheMode)
{
    LiveValues live{.online = 0, .modelId = k310, .statusBits = kIo2, .mode = 0};
    const TickDisplay shown = DecideTickDisplay(live, *language);
    EXPECT_EQ(shown.rows.mode, QStringLiteral("-"));
    for (const auto& row : shown.rows.rows)
        EXPECT_EQ(row, std::nullopt);
}

// For one online TK-320 voltage case, the tick's mode and rows must be exactly what FillLiveRows
// gives for the same values.
TEST_P(LiveDisplay, TheTickShowsTheRowsOfTheDevicesMode)
{
    const LiveValues live{.online = 1, .modelId = k320, .version = 20, .inputValue = 1234, .mode = 2};
    const TickDisplay shown = DecideTickDisplay(live, *language);
    const LiveRows rows = FillLiveRows(live, *language);
    EXPECT_EQ(shown.rows.mode, rows.mode);
    EXPECT_EQ(shown.rows.rows, rows.rows);
}

// An online device whose model id is taken for neither model must set unknownModel, whatever else
// the tick shows.
TEST_P(LiveDisplay, AnotherModelOnlineEndsTheLink)
{
    const TickDisplay shown = DecideTickDisplay({.online = 1, .modelId = 30, .version = 20}, *language);
    EXPECT_TRUE(shown.unknownModel);
}

// Test names take the language name itself, so each shipped name must be a valid test name.
INSTANTIATE_TEST_SUITE_P(ShippedLanguages, LiveDisplay, testing::ValuesIn(kShippedLanguages),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
