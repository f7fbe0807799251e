/*
 * Turns one snapshot of live device values into the main window's row contents. RowFiller builds
 * each row's title, text or icon, suffix and colour from language texts, and FillTk310 or
 * FillTk320 decide from the device mode which rows are filled. Only the rows a mode uses are set;
 * an unknown model or mode sets none and leaves the mode text unset. Raw registers hold hundredths
 * or tenths, and they are scaled and formatted here.
 */
#include "ui/main/LiveValueDisplay.h"

#include "app/CLanguage.h"
#include "link/DeviceFacts.h"
#include "resources/icons/ProgramIcons.h"
#include "ui/main/DisplayColours.h"

namespace {

// Sensor codes from 1 to kLastTemperatureSensor also carry humidity; code 0 falls outside this
// range, so the digital branches give it a temperature row only.
bool MeasuresHumidity(int16_t sensor)
{
    return sensor >= 1 && sensor <= DeviceFacts::kLastTemperatureSensor;
}

// The register holds hundredths, so 1234 is shown as "12.34".
QString Hundredths(uint16_t value)
{
    return QString::asprintf("%.2f", double(float(value) / 100.0f));
}

// Signed tenths: -57 is shown as "-5.7".
QString Tenths(int16_t value)
{
    return QString::asprintf("%.1f", double(float(value) / 10.0f));
}

// Holds references to the snapshot and the language, so it must not outlive them; its builders
// return contents, which Fill stores into the rows it accumulates.
class RowFiller
{
public:
    RowFiller(const LiveValues& live, const CLanguage& language) : live(live), language(language) {}

    // The row enum indexes the array directly, so a later Fill of the same row replaces an earlier
    // one, and an empty optional leaves the row empty.
    void Fill(LiveRow row, std::optional<LiveRowContent> content) { rows.rows[size_t(row)] = std::move(content); }
    void SetMode(const char* key) { rows.mode = Text(key); }

    // A set kIo2High bit shows the falling-step icon, and a clear bit shows the rising one.
    LiveRowContent Io2State() const
    {
        return Icon("MAIN_TITLE_STATE_IO2",
                    (live.statusBits & LiveValues::kIo2High) ? ICON_STEP_FALLING : ICON_STEP_RISING);
    }
    LiveRowContent RelayState() const
    {
        return Icon("MAIN_TITLE_STATE_REL", (live.statusBits & LiveValues::kRelayOn) ? ICON_RELAY_ON : ICON_RELAY_OFF);
    }
    LiveRowContent Counter() const { return Value("MAIN_TITLE_COUNTER", QString::number(live.counter), QString()); }
    LiveRowContent Voltage() const
    {
        // The cast to unsigned lets the whole 0 to 65535 range of hundredths show, up to "655.35".
        return Value("MAIN_TITLE_VOLTAGE", Hundredths(uint16_t(live.inputValue)), QStringLiteral(" V"));
    }
    LiveRowContent Current() const
    {
        return Value("MAIN_TITLE_CURRENT", Hundredths(uint16_t(live.inputValue)), QStringLiteral(" mA"));
    }
    LiveRowContent Converted() const
    {
        return Value("MAIN_TITLE_CONVERT", QString::number(live.convertedValue), QString());
    }
    // The kSensorShort and kSensorBreak readings show a fault text in the alarm colour instead of
    // a number; the short is checked first.
    LiveRowContent AnalogueTemperature() const
    {
        if (live.inputValue == DeviceFacts::kSensorShort)
            return Fault("MAIN_TITLE_TEMP", "TXT_SHORTCUT", Celsius());
        if (live.inputValue == DeviceFacts::kSensorBreak)
            return Fault("MAIN_TITLE_TEMP", "TXT_BREAK", Celsius());
        return Value("MAIN_TITLE_TEMP", Tenths(live.inputValue), Celsius());
    }
    // Only the break marker is checked for a digital sensor, so no short fault is ever shown here.
    LiveRowContent DigitalTemperature() const
    {
        if (live.sensorTemperature == DeviceFacts::kSensorBreak)
            return Fault("MAIN_TITLE_TEMP", "TXT_BREAK", Celsius());
        return Value("MAIN_TITLE_TEMP", Tenths(live.sensorTemperature), Celsius());
    }
    LiveRowContent Humidity() const
    {
        // The TK-310 marks a broken sensor in its temperature only.
        const int16_t marker = live.modelId == DeviceFacts::kTk310 ? live.sensorTemperature : live.sensorHumidity;
        if (marker == DeviceFacts::kSensorBreak)
            return Fault("MAIN_TITLE_HUMI", "TXT_BREAK", QStringLiteral(" %"));
        // Humidity is shown as an unscaled whole number.
        return Value("MAIN_TITLE_HUMI", QString::number(live.sensorHumidity), QStringLiteral(" %"));
    }
    LiveRowContent Pressure() const
    {
        // The pressure sensor reuses the humidity register, read as unsigned and shown in pascals
        // without scaling.
        return Value("MAIN_TITLE_PREAS", QString::number(uint16_t(live.sensorHumidity)), QStringLiteral(" Pa"));
    }
    // The above bit is tested before the below bit, so the above icon wins when both are set; with
    // neither set, the threshold row stays empty.
    std::optional<LiveRowContent> Threshold(LiveValues::ThresholdBits bits) const
    {
        if (live.statusBits & bits.above)
            return Icon("MAIN_TITLE_TRESHOLD", ICON_ABOVE_THRESHOLD);
        if (live.statusBits & bits.below)
            return Icon("MAIN_TITLE_TRESHOLD", ICON_BELOW_THRESHOLD);
        return std::nullopt;
    }
    LiveRowContent OutputValue(bool voltage) const
    {
        // The output register is in hundredths like the input, so 250 shows as "2.50".
        const QString value = Hundredths(uint16_t(live.outputValue));
        return voltage ? Value("MAIN_TITLE_OUT_VOLTAGE", value, QStringLiteral(" V"))
                       : Value("MAIN_TITLE_OUT_CURRENT", value, QStringLiteral(" mA"));
    }
    LiveRowContent OutputControl(bool manual) const
    {
        return Value("MAIN_TITLE_OUT_CONTROL", Text(manual ? "TXT_MANUAL" : "TXT_AUTO"), QString());
    }
    // Fixed text that does not come from the language file, drawn in the value colour.
    static LiveRowContent Plain(const QString& title, const QString& text)
    {
        return {title, text, 0, QString(), DisplayColours::kValue};
    }

    // The pulse counter: the mode, the input's state and the count.
    void Counting()
    {
        SetMode("MAIN_DEV_MODE_COUNTER");
        Fill(LiveRow::Input1, Io2State());
        Fill(LiveRow::Output1, Counter());
    }

    // Voltage or current: the mode, the measured value and its threshold.
    void Analogue()
    {
        // Any mode other than kModeVoltage that reaches here is shown as current.
        const bool voltage = live.mode == DeviceFacts::kModeVoltage;
        SetMode(voltage ? "MAIN_DEV_MODE_VOLT" : "MAIN_DEV_MODE_CUR");
        Fill(LiveRow::Input1, voltage ? Voltage() : Current());
        Fill(LiveRow::Threshold, Threshold(voltage ? LiveValues::kVoltageThreshold : LiveValues::kCurrentThreshold));
    }

    // A temperature sensor on the input: the mode, the temperature and its
    // threshold.
    void Thermometer()
    {
        // kModePt is the fallback for any mode that is neither kModeNtc nor kModePtc.
        SetMode(live.mode == DeviceFacts::kModeNtc   ? "MAIN_DEV_MODE_NTC"
                : live.mode == DeviceFacts::kModePtc ? "MAIN_DEV_MODE_PTC"
                                                     : "MAIN_DEV_MODE_PT");
        Fill(LiveRow::Input1, AnalogueTemperature());
        Fill(LiveRow::Threshold, Threshold(LiveValues::kTemperatureThreshold));
    }

    // The output of the counting modes, manual only: its value in valueRow
    // and the control in output row 3.
    void OutputA(LiveRow valueRow)
    {
        // Any output mode other than the two manual ones leaves both rows untouched.
        if (live.outputMode != DeviceFacts::kOutputVoltageManual &&
            live.outputMode != DeviceFacts::kOutputCurrentManual)
            return;
        Fill(valueRow, OutputValue(live.outputMode == DeviceFacts::kOutputVoltageManual));
        Fill(LiveRow::Output3, OutputControl(true));
    }

    // The output of the measuring modes.
    void OutputB()
    {
        if (live.outputMode == DeviceFacts::kOutputOff)
            return;
        // Only output modes from kOutputVoltageAuto to kOutputCurrentManual get a value row; any
        // other mode that is not off still gets the control row, shown as automatic.
        if (live.outputMode >= DeviceFacts::kOutputVoltageAuto && live.outputMode <= DeviceFacts::kOutputCurrentManual)
            Fill(LiveRow::Output1, OutputValue(live.outputMode == DeviceFacts::kOutputVoltageAuto ||
                                               live.outputMode == DeviceFacts::kOutputVoltageManual));
        Fill(LiveRow::Output3, OutputControl(live.outputMode == DeviceFacts::kOutputVoltageManual ||
                                             live.outputMode == DeviceFacts::kOutputCurrentManual));
    }

    LiveRows rows;

private:
    static QString Celsius() { return QStringLiteral(" \u00B0C"); }
    QString Text(const char* key) const { return language.GetText(QString::fromLatin1(key)); }

    LiveRowContent Value(const char* titleKey, const QString& text, const QString& suffix) const
    {
        return {Text(titleKey), text, 0, suffix, DisplayColours::kValue};
    }
    LiveRowContent Fault(const char* titleKey, const char* textKey, const QString& suffix) const
    {
        return {Text(titleKey), Text(textKey), 0, suffix, DisplayColours::kAlarm};
    }
    LiveRowContent Icon(const char* titleKey, int iconId) const
    {
        return {Text(titleKey), QString(), iconId, QString(), DisplayColours::kValue};
    }

    const LiveValues& live;
    const CLanguage& language;
};

// Every handled mode ends with the relay state in output row 3; an unknown mode returns before
// that, so it fills no row at all.
void FillTk310(RowFiller& f, const LiveValues& live)
{
    using enum LiveRow;
    switch (live.mode) {
    case DeviceFacts::kModeCounter:
        f.Counting();
        break;
    case DeviceFacts::kModeLogic:
        f.SetMode("MAIN_DEV_MODE_LOG_IMP");
        f.Fill(Input1, f.Io2State());
        break;
    case DeviceFacts::kModeVoltage:
    case DeviceFacts::kModeCurrent:
        f.Analogue();
        // Only the value 1 enables the converted row here, while FillTk320 accepts any non-zero
        // value.
        if (live.conversionEnabled == 1)
            f.Fill(Output1, f.Converted());
        break;
    case DeviceFacts::kModeNtc:
    case DeviceFacts::kModePtc:
    case DeviceFacts::kModePt:
        f.Thermometer();
        break;
    case DeviceFacts::kModeTtl:
        f.SetMode("MAIN_DEV_MODE_TTL");
        // kModeTtl shows no measurement, only two fixed rows naming interfaces and terminals.
        f.Fill(Input1, RowFiller::Plain(QStringLiteral("RS-485:"), QStringLiteral("A+, B-")));
        f.Fill(Output1, RowFiller::Plain(QStringLiteral("UART TTL:"), QStringLiteral("IO1, IO2")));
        break;
    case DeviceFacts::kModeDigital:
        f.SetMode("MAIN_DEV_MODE_DIG");
        // Sensor codes from 0 to kLastTemperatureSensor give a temperature and kPressureSensor
        // gives a pressure; any other code leaves input row 1 empty but still gets the threshold
        // and relay rows.
        if (live.digitalSensor >= 0 && live.digitalSensor <= DeviceFacts::kLastTemperatureSensor)
            f.Fill(Input1, f.DigitalTemperature());
        else if (live.digitalSensor == DeviceFacts::kPressureSensor)
            f.Fill(Input1, f.Pressure());
        if (MeasuresHumidity(live.digitalSensor))
            f.Fill(Input2, f.Humidity());
        f.Fill(Threshold, f.Threshold(LiveValues::kTemperatureThreshold));
        break;
    default:
        return;
    }
    f.Fill(Output3, f.RelayState());
}

// Unlike FillTk310, no relay row is filled; the output rows come from OutputA or OutputB depending
// on the mode, and an unknown mode fills nothing.
void FillTk320(RowFiller& f, const LiveValues& live)
{
    using enum LiveRow;
    switch (live.mode) {
    case DeviceFacts::kModeCounter:
        f.Counting();
        f.OutputA(Output2);
        break;
    case DeviceFacts::kModeLogic:
        f.SetMode("MAIN_DEV_MODE_LOG");
        f.Fill(Input1, f.Io2State());
        // In logic mode no counter occupies output row 1, so the manual output's value goes there.
        f.OutputA(Output1);
        break;
    case DeviceFacts::kModeVoltage:
    case DeviceFacts::kModeCurrent:
        f.Analogue();
        if (live.conversionEnabled != 0)
            f.Fill(Input2, f.Converted());
        f.OutputB();
        break;
    case DeviceFacts::kModeNtc:
    case DeviceFacts::kModePtc:
    case DeviceFacts::kModePt:
        f.Thermometer();
        f.OutputB();
        break;
    case DeviceFacts::kModeDigital: {
        f.SetMode("MAIN_DEV_MODE_DIG");
        // A non-zero digitalParameter swaps the two input rows and moves the threshold to
        // humidity; with a humidity-capable sensor, input row 1 then shows humidity and row 2
        // shows temperature.
        const bool humidityFirst = live.digitalParameter != 0;
        // Sensor 0 gives a temperature only; codes outside MeasuresHumidity and not 0 give no
        // input rows, but they still get the threshold and output rows.
        if (live.digitalSensor == 0) {
            f.Fill(Input1, f.DigitalTemperature());
        } else if (MeasuresHumidity(live.digitalSensor)) {
            f.Fill(Input1, humidityFirst ? f.Humidity() : f.DigitalTemperature());
            f.Fill(Input2, humidityFirst ? f.DigitalTemperature() : f.Humidity());
        }
        f.Fill(Threshold,
               f.Threshold(humidityFirst ? LiveValues::kHumidityThreshold : LiveValues::kTemperatureThreshold));
        f.OutputB();
        break;
    }
    case DeviceFacts::kModePulseVoltage:
    case DeviceFacts::kModePulseCurrent:
        f.SetMode(live.mode == DeviceFacts::kModePulseVoltage ? "MAIN_DEV_MODE_IMP_VOLT" : "MAIN_DEV_MODE_IMP_CUR");
        // Pulse modes put the counter in output row 1, so OutputA places the manual output's value
        // in row 2.
        f.Fill(Input1, live.mode == DeviceFacts::kModePulseVoltage ? f.Voltage() : f.Current());
        f.Fill(Output1, f.Counter());
        f.OutputA(Output2);
        break;
    default:
        break;
    }
}

}  // namespace

// The model id picks the layout; any other id returns rows that nothing has filled.
LiveRows FillLiveRows(const LiveValues& live, const CLanguage& language)
{
    RowFiller filler(live, language);
    if (live.modelId == DeviceFacts::kTk310)
        FillTk310(filler, live);
    else if (live.modelId == DeviceFacts::kTk320)
        FillTk320(filler, live);
    // The rows are returned by value, so nothing refers to the filler or to its references after
    // the call.
    return filler.rows;
}
