/*
 * Decides one tick of the live display from a snapshot of the device values. Offline, it shows the
 * alarm state and disables every device control. Online, it enables the general controls, then
 * sets the voltage and relay controls by model. The value rows are filled only for a known model.
 */
#include "ui/main/TickDisplay.h"

#include "app/CLanguage.h"
#include "app/TextFormat.h"
#include "link/DeviceFacts.h"
#include "ui/main/DisplayColours.h"

namespace {

const QString kNoValue = QStringLiteral("-");

QString Text(const CLanguage& language, const char* key)
{
    return language.GetText(QString::fromLatin1(key));
}

}  // namespace

TickDisplay DecideTickDisplay(const LiveValues& live, const CLanguage& language)
{
    TickDisplay display;
    // Offline leaves fileButtons unset, so the load and save buttons keep their state, and leaves
    // every row empty, so all rows are hidden.
    if (live.online != 1) {
        display.state = Text(language, "MAIN_STATUS_OFFLINE");
        display.stateColour = DisplayColours::kAlarm;
        display.voltage = kNoValue;
        display.rows.mode = kNoValue;
        display.writeButton = display.readButton = display.commandList = false;
        display.relayButton = display.pulseButton = false;
        return display;
    }

    // The reported firmware version is placed into the translated connected text.
    display.state = FormatText(Text(language, "MAIN_STATUS_CONNECTED"), unsigned(live.version));
    display.stateColour = DisplayColours::kConnected;
    display.writeButton = display.readButton = display.fileButtons = display.commandList = true;
    display.voltage = kNoValue;

    switch (live.modelId) {
    case DeviceFacts::kTk310:
        // The voltage is divided by 100 and shown with one decimal: 1234 gives "12.3 V".
        display.voltage = QString::asprintf("%.1f V", double(float(live.deviceVoltage) / 100.0f));
        if (live.relayControl != 0) {
            // The device drives the relay by itself.
            display.relayButton = display.pulseButton = false;
        } else {
            display.relayButton = true;
            // Below kFirstVersionWithRelayPulse the pulse button stays disabled while the relay
            // button is enabled.
            display.pulseButton = live.version >= LiveValues::kFirstVersionWithRelayPulse;
            // The button's text follows the reported relay bit: on shows the IDC_BUTTON_RELAY_0
            // text, off the IDC_BUTTON_RELAY_1 text.
            display.relayButtonText =
                Text(language, (live.statusBits & LiveValues::kRelayOn) ? "IDC_BUTTON_RELAY_0" : "IDC_BUTTON_RELAY_1");
        }
        break;
    case DeviceFacts::kTk320:
        display.relayButton = display.pulseButton = false;
        break;
    default:
        // Returns before the rows are filled, so the voltage shows "-" and every row stays hidden.
        display.unknownModel = true;
        return display;
    }
    display.rows = FillLiveRows(live, language);
    return display;
}
