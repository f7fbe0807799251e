/*
 * Holds a fixed list of key and text pairs and turns it, on first use, into a hash that is shared
 * for the rest of the process. BuiltInText returns a pointer into that hash, or null for an
 * unknown key. BuiltInTextKeys lists every key. The hash is built once and never changed
 * afterwards, so a pointer that BuiltInText returns stays valid until the process ends.
 */
#include "app/BuiltInTexts.h"

#include <QHash>

namespace {

// One entry of the fixed list. Both members point to string literals, so the list needs no
// construction at run time.
struct BuiltIn
{
    // The lookup key. It is converted as Latin-1, so it must hold only plain ASCII to match keys
    // read from language files.
    const char* key;
    // The text may hold printf-style placeholders such as %u, %s or %d, which stay in the returned
    // string unfilled.
    const char* text;  // UTF-8
};

// One line a key, grouped by the window that shows the text.
constexpr BuiltIn kTexts[] = {
    // Number fields of every window: the validation message.
    {"MSG_VALUE_RANGE", "Enter a whole number from %u to %u."},
    // Value input dialog: button captions.
    {"IDC_INPUT_OK", "OK"},
    {"IDC_INPUT_CANCEL", "Отмена"},
    // Discovery dialog: the list for other programs.
    {"FIND_MENU_COPY", "Copy list"},
    {"FIND_MENU_SAVE_CSV", "Save list as CSV..."},
    {"FIND_CSV_FILTER", "CSV files (*.csv);;All files (*)"},
    {"MSG_FIND_CSV_SAVE_ERR", "The list could not be written to the file\n%s"},
    // Main window: the restart after a change of language.
    {"MSG_CANT_RESTART", "The program could not be started again.\nThe new language takes effect the next time you "
                         "start it."},
    // Connection worker: a serial port the user may not open.
    {"MSG_DEV_PORT_ACCESS", "The serial port %s exists, but you may not open it.\nJoin the group that owns the port "
                            "(usually \"dialout\"), for example with\nsudo usermod -aG dialout $USER\nthen log out "
                            "and log in again."},
    // Traffic monitor.
    {"TRAFFIC_TITLE", "Traffic monitor"},
    {"TXT_PAUSE", "Pause"},
    {"TXT_RESUME", "Resume"},
    {"TRAFFIC_CLEAR", "Clear"},
    {"TRAFFIC_ERRORS_ONLY", "Errors only"},
    {"TRAFFIC_UNIT", "UID:"},
    {"TRAFFIC_ALL_UNITS", "All"},
    {"TRAFFIC_FUNCTION", "Function:"},
    {"TRAFFIC_ALL_FUNCTIONS", "All"},
    {"TRAFFIC_COPY", "Copy"},
    {"TRAFFIC_SAVE", "Save..."},
    {"TRAFFIC_FILE_FILTER", "Text files (*.txt);;CSV files (*.csv)"},
    {"TRAFFIC_STATUS", "%u frames, %u shown, %u dropped"},
    {"TRAFFIC_PAUSED", "paused"},
    {"MSG_SAVE_FILE_ERR", "The file %s could not be written."},
    {"TRAFFIC_COL_TIME", "Time"},
    {"TRAFFIC_COL_DIRECTION", "Direction"},
    {"TRAFFIC_COL_UNIT", "UID"},
    {"TRAFFIC_COL_FUNCTION", "Function"},
    {"TRAFFIC_COL_REGISTERS", "Registers"},
    {"TRAFFIC_COL_VALUES", "Values"},
    {"TRAFFIC_COL_CHECKSUM", "Checksum"},
    {"TRAFFIC_COL_ROUND_TRIP", "Round trip, ms"},
    {"TRAFFIC_COL_BYTES", "Bytes"},
    {"TRAFFIC_SENT", "Sent"},
    {"TRAFFIC_RECEIVED", "Received"},
    {"TRAFFIC_FUNCTION_READ", "Read registers"},
    {"TRAFFIC_FUNCTION_WRITE", "Write register"},
    {"TRAFFIC_CHECK_GOOD", "OK"},
    {"TRAFFIC_CHECK_BAD", "Wrong"},
    {"TRAFFIC_NO_REPLY", "No reply"},
    {"TRAFFIC_DISCARDED", "Discarded bytes"},
    {"TRAFFIC_MALFORMED", "Malformed frame"},
    {"TRAFFIC_EXCEPTION", "Exception %u"},
    {"TRAFFIC_EXCEPTION_NAMED", "Exception %u: %s"},
    {"TRAFFIC_EXC_1", "illegal function"},
    {"TRAFFIC_EXC_2", "illegal data address"},
    {"TRAFFIC_EXC_3", "illegal data value"},
    {"TRAFFIC_EXC_4", "device failure"},
    {"TRAFFIC_EXC_5", "acknowledged, still working"},
    {"TRAFFIC_EXC_6", "device busy"},
    {"TRAFFIC_EXC_8", "memory parity error"},
    {"TRAFFIC_EXC_10", "gateway path unavailable"},
    {"TRAFFIC_EXC_11", "no answer behind the gateway"},
    {"TRAFFIC_ERR_BAD_REPLY", "Wrong reply (UID, function or length)"},
    {"TRAFFIC_ERR_ECHO", "Write not confirmed"},
    {"TRAFFIC_ERR_CAPACITY", "Reply longer than expected"},
    {"TRAFFIC_ERR_OVERFLOW", "Receive buffer full"},
    {"TRAFFIC_ERR_LINE", "Port or line error"},
    {"TRAFFIC_ERR_NOT_SENT", "Not sent: connection closed"},
    {"TRAFFIC_ERR_OTHER", "Error %d"},
    // Live trend.
    {"TREND_TITLE", "Live trend"},
    {"TREND_RANGE", "Time span:"},
    {"TREND_RANGE_1", "1 min"},
    {"TREND_RANGE_5", "5 min"},
    {"TREND_RANGE_15", "15 min"},
    {"TREND_RANGE_60", "60 min"},
    {"TREND_RANGE_ALL", "All"},
    {"TREND_SAVE_CSV", "Save CSV..."},
    {"TREND_SAVE_PNG", "Save picture..."},
    {"TREND_CSV_FILTER", "CSV files (*.csv)"},
    {"TREND_PNG_FILTER", "PNG pictures (*.png)"},
    {"TREND_COL_TIME", "Time"},
    {"TREND_SAMPLES", "%u samples"},
    {"TREND_NO_VALUES", "No values yet: the trend fills while the device is online."},
    {"TREND_SERIES_INPUT_VOLTAGE", "Input voltage"},
    {"TREND_SERIES_INPUT_CURRENT", "Input current"},
    {"TREND_SERIES_INPUT_TEMP", "Input temperature"},
    {"TREND_SERIES_CONVERTED", "Converted value"},
    {"TREND_SERIES_OUTPUT_VOLTAGE", "Output voltage"},
    {"TREND_SERIES_OUTPUT_CURRENT", "Output current"},
    {"TREND_SERIES_COUNTER", "Counter"},
    {"TREND_SERIES_SENSOR_TEMP", "Sensor temperature"},
    {"TREND_SERIES_HUMIDITY", "Humidity"},
    {"TREND_SERIES_PRESSURE", "Pressure"},
    // Main window: the buttons of the traffic monitor and the live trend.
    {"MAIN_TRAFFIC_TIP", "Traffic monitor: every frame sent and received (Ctrl+T)"},
    {"MAIN_TREND_TIP", "Live trend: the measured values over time (Ctrl+G)"},
};

// The hash is built inside a function-local static, so it is made on the first lookup and not when
// the program starts.
const QHash<QString, QString>& Table()
{
    // The lambda runs exactly once. C++ makes that initialization thread-safe.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> texts;
        // QHash::insert replaces an existing value, so if a key appeared twice, the later line
        // would win.
        for (const BuiltIn& entry : kTexts)
            texts.insert(QString::fromLatin1(entry.key), QString::fromUtf8(entry.text));
        return texts;
    }();
    return table;
}

}  // namespace

// Returns null for a key missing from the table, so the caller can choose its own fallback.
const QString* BuiltInText(const QString& key)
{
    const auto& table = Table();
    const auto found = table.constFind(key);
    // The pointer refers to the value stored in the static hash, not to a copy.
    return found == table.constEnd() ? nullptr : &found.value();
}

QStringList BuiltInTextKeys()
{
    // QHash returns its keys in no defined order, so callers must not rely on file order.
    return Table().keys();
}
