// Checks every language file the program ships. The loader is forgiving (a
// missing key shows the key, a bad template shows itself), so a faulty file
// would not fail anywhere else: it would only look wrong on screen, or pick
// the wrong command, row or mode.

#include "app/BuiltInTexts.h"
#include "app/CLanguage.h"
#include "app/TextFormat.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Every key the program looks up. args lists what the program fills into the
// text, in its order: 's' a text, 'd' a signed and 'u' an unsigned integer;
// an empty args means the text is shown as it stands. lines is how many lines
// the place that shows the text has room for, and width how many characters
// fit on one line there (0: wrapped or scrolled, no limit). The widths are
// estimates for Verdana at the control's font size from the control's size,
// for labels and buttons that neither wrap nor shorten a text that is too long.
struct KeySpec
{
    const char* key;
    // Compared letter for letter with Conversions(text), so "uu" demands exactly two %u
    // conversions in that order. An empty args demands no conversion at all, though "%%" is still
    // allowed.
    const char* args;
    // Counted by splitting the text on '\n', so a value of 2 allows one line break; kAnyLines
    // turns the check off.
    int lines;
    // Counted in QChar units per line, after the split on '\n'.
    int width;
};

// Zero, so a lines value of 0 in kKeys means no line limit.
constexpr int kAnyLines = 0;
// The value cell of the parameter grid, where a list row shows its entry.
constexpr int kListEntryWidth = 20;

// The tests read this table three ways. Every key here must have an entry in each shipped file,
// and every entry in a file must have its key here. The suffixes choose further checks: keys
// ending in "_L" are parsed as choice lists, and keys ending in "_N" are gathered by prefix for
// the distinctness test. A key present in a file but missing here fails
// EveryKeyIsOneTheProgramUsesAndOccursOnce.
constexpr KeySpec kKeys[] = {
    // Discovery dialog
    {"FIND_ABOUT_TEXT", "", 9, 42},
    {"FIND_ENDTIME_FIND", "uu", 1, 40},  // minutes, seconds
    {"FIND_HDR_DEVICE", "", 1, 30},
    {"FIND_HDR_OPTION", "", 1, 24},
    {"FIND_HDR_UID", "", 1, 6},
    {"FIND_INFO_COMPLETE", "", 1, 40},
    {"FIND_INFO_CONNECT", "", 1, 40},
    {"FIND_INFO_STOP", "", 1, 40},
    {"FIND_TITLE", "", 1, 0},
    {"FIND_TITLE_PROGRESS", "", 1, 9},
    {"FIND_UNKNOWN_DEVICE", "u", 1, 30},  // model identifier read
    {"IDC_FIND_EXIT_BUTTON", "", 2, 14},
    {"IDC_FIND_FBEGIN_BUTTON_START", "", 2, 14},
    {"IDC_FIND_FBEGIN_BUTTON_STOP", "", 2, 14},
    {"MSG_DEV_FIND_STOP", "", kAnyLines, 0},
    {"MSG_DEV_LIST_LOSE", "", kAnyLines, 0},
    {"MSG_DEV_SEL_IN_LIST", "", kAnyLines, 0},
    {"MSG_FIND_COMPLETE_ERROR", "", kAnyLines, 0},
    {"MSG_FIND_COMPLETE_SUCCESS", "", kAnyLines, 0},
    {"MSG_TITLE_FIND_DEV", "", 1, 0},
    {"FIND_MENU_COPY", "", 1, 0},
    {"FIND_MENU_SAVE_CSV", "", 1, 0},
    {"FIND_CSV_FILTER", "", 1, 0},
    {"MSG_FIND_CSV_SAVE_ERR", "s", kAnyLines, 0},  // full path
    // Connection settings dialog
    {"SETT_TITLE", "", 1, 0},
    {"IDC_SETT_ADVANC_STATIC", "", 2, 16},
    {"IDC_SETT_ADVANC_STATIC_0", "", 1, 16},
    {"IDC_SETT_ADVANC_STATIC_1", "", 1, 16},
    {"IDC_SETT_ADVANC_STATIC_2", "", 1, 16},
    {"IDC_SETT_BAUD_STATIC", "", 1, 16},
    {"IDC_SETT_CLOSE_BUTTON", "", 2, 12},
    {"IDC_SETT_FIND_BUTTON", "", 2, 12},
    {"IDC_SETT_FROM_STATIC", "", 2, 16},
    {"IDC_SETT_IPADDRESS_STATIC", "", 1, 11},
    {"IDC_SETT_LANG_STATIC", "", 2, 11},
    {"IDC_SETT_PASSW_STATIC", "", 2, 16},
    {"IDC_SETT_PORT_STATIC", "", 1, 11},
    {"IDC_SETT_TYPE_STATIC", "", 1, 16},
    {"IDC_SETT_UID_STATIC", "", 2, 16},
    {"MSG_SETTINGS_LOSS_APP", "", kAnyLines, 0},
    // Main window and live display
    {"MAIN_TITLE", "s", 1, 0},  // version text
    {"IDC_STATIC_CMD", "", 1, 20},
    {"IDC_STATIC_DEVICE", "", 1, 20},
    {"IDC_STATIC_INPUT_GROUP", "", 1, 30},
    {"IDC_STATIC_MODE", "", 1, 18},
    {"IDC_STATIC_OUTPUT_GROUP", "", 1, 30},
    {"IDC_STATIC_PARAM_GROUP", "", 1, 30},
    {"IDC_STATIC_RELAY", "", 1, 20},
    {"IDC_STATIC_STATE", "", 1, 18},
    {"IDC_STATIC_UID", "", 1, 20},
    {"IDC_STATIC_VOLTAGE", "", 1, 18},
    {"IDC_BUTTON_DLOAD", "", 2, 20},
    {"IDC_BUTTON_DSAVE", "", 2, 20},
    {"IDC_BUTTON_FLOAD", "", 2, 20},
    {"IDC_BUTTON_FSAVE", "", 2, 20},
    {"IDC_BUTTON_SETTINGS", "", 2, 16},
    {"IDC_BUTTON_RELAY_0", "", 1, 11},
    {"IDC_BUTTON_RELAY_1", "", 1, 11},
    {"IDC_COMBO_DEVICE_LIST_0", "", 1, 25},
    {"IDC_COMBO_DEVICE_LIST_1", "", 1, 25},
    {"IDC_COMBO_CMD_LIST", "", 1, 25},
    {"MAIN_DEV_MODE_COUNTER", "", 1, 20},
    {"MAIN_DEV_MODE_CUR", "", 1, 20},
    {"MAIN_DEV_MODE_DIG", "", 1, 20},
    {"MAIN_DEV_MODE_IMP_CUR", "", 1, 20},
    {"MAIN_DEV_MODE_IMP_VOLT", "", 1, 20},
    {"MAIN_DEV_MODE_LOG", "", 1, 20},
    {"MAIN_DEV_MODE_LOG_IMP", "", 1, 20},
    {"MAIN_DEV_MODE_NTC", "", 1, 20},
    {"MAIN_DEV_MODE_PT", "", 1, 20},
    {"MAIN_DEV_MODE_PTC", "", 1, 20},
    {"MAIN_DEV_MODE_TTL", "", 1, 20},
    {"MAIN_DEV_MODE_VOLT", "", 1, 20},
    {"MAIN_STATUS_CONNECTED", "u", 1, 20},  // firmware version
    {"MAIN_STATUS_DISABLED", "", 1, 20},
    {"MAIN_STATUS_OFFLINE", "", 1, 20},
    {"MAIN_TITLE_CONVERT", "", 1, 18},
    {"MAIN_TITLE_COUNTER", "", 1, 18},
    {"MAIN_TITLE_CURRENT", "", 1, 18},
    {"MAIN_TITLE_HUMI", "", 1, 18},
    {"MAIN_TITLE_OUT_CONTROL", "", 1, 18},
    {"MAIN_TITLE_OUT_CURRENT", "", 1, 18},
    {"MAIN_TITLE_OUT_VOLTAGE", "", 1, 18},
    {"MAIN_TITLE_PREAS", "", 1, 18},
    {"MAIN_TITLE_STATE_IO2", "", 1, 18},
    {"MAIN_TITLE_STATE_REL", "", 1, 18},
    {"MAIN_TITLE_TEMP", "", 1, 18},
    {"MAIN_TITLE_TRESHOLD", "", 1, 18},
    {"MAIN_TITLE_VOLTAGE", "", 1, 18},
    {"TXT_AUTO", "", 1, 10},
    {"TXT_BREAK", "", 1, 7},
    {"TXT_MANUAL", "", 1, 10},
    {"TXT_SHORTCUT", "", 1, 7},
    // Main window actions
    {"IDC_BUTTON_CONNECT_0", "", 2, 16},
    {"IDC_BUTTON_CONNECT_1", "", 2, 16},
    {"IDC_COMBO_CMD_LIST_0", "", 1, 25},
    {"IDC_COMBO_CMD_LIST_1", "", 1, 25},
    {"IDC_COMBO_CMD_LIST_2", "", 1, 25},
    {"IDC_COMBO_CMD_LIST_3", "", 1, 25},
    {"MSG_CANT_CMD", "", kAnyLines, 0},
    {"MSG_CANT_CMD_OFF_RELAY", "", kAnyLines, 0},
    {"MSG_CANT_CMD_ON_RELAY", "", kAnyLines, 0},
    {"MSG_CANT_CMD_PULSE_RELAY", "", kAnyLines, 0},
    {"MSG_CANT_RESTART", "", kAnyLines, 0},
    {"MSG_CHANGE_LANGUAGE", "", kAnyLines, 0},
    {"MSG_CONFIRM_COUNTER_RST", "", kAnyLines, 0},
    {"MSG_CONFIRM_REBOOT", "", kAnyLines, 0},
    {"MSG_CONFIRM_RST_SETT", "", kAnyLines, 0},
    {"MSG_COUNTER_CHANG_SUCCESS", "", kAnyLines, 0},
    {"MSG_COUNTER_RST_SUCCESS", "", kAnyLines, 0},
    {"MSG_INP_NEW_COUNTER", "", kAnyLines, 0},
    {"MSG_REBOOT_SUCCESS", "", kAnyLines, 0},
    {"MSG_RST_SETT_SUCCESS", "", kAnyLines, 0},
    {"MSG_TITLE_CONFIRM", "", 1, 0},
    {"MSG_TITLE_INPUT", "", 1, 0},
    // Settings store and connection worker
    {"MSG_ACCESS_SETTINGS", "", kAnyLines, 0},
    {"MSG_DEV_CONN_POOL", "", kAnyLines, 0},
    {"MSG_DEV_PORT_ACCESS", "s", kAnyLines, 0},  // port name
    // Reading and writing device parameters: row name, result code,
    // exception code, register address
    {"MSG_DEV_CMD_SAVE_ERR", "", kAnyLines, 0},
    {"MSG_DEV_CONN_NEEDED", "", kAnyLines, 0},
    {"MSG_DEV_OFFLINE", "", kAnyLines, 0},
    {"MSG_DEV_PASSW_ERR", "", kAnyLines, 0},
    {"MSG_DEV_READ_VAL_ERR", "sduu", kAnyLines, 0},
    {"MSG_DEV_WRITE_VAL_ERR", "sduu", kAnyLines, 0},
    {"MSG_VALUE_INT_ERROR_SKIP", "ds", kAnyLines, 0},  // value, row name
    {"MSG_VALUE_STR_ERR_SKIP", "ss", kAnyLines, 0},    // text, row name
    // Device-settings files
    {"MAIN_FILE_FILTER_TK310", "", 1, 0},
    {"MAIN_FILE_FILTER_TK320", "", 1, 0},
    {"MSG_CANT_DELETE_FILE", "s", kAnyLines, 0},  // full path
    {"MSG_CANT_SAVE_SETTINGS_DEV", "", kAnyLines, 0},
    {"MSG_FILE_SETT_INFO_1", "", kAnyLines, 0},
    {"MSG_FILE_SETT_INFO_2", "", kAnyLines, 0},
    {"MSG_VALUE_NOT_FOUND", "s", kAnyLines, 0},  // row name
    // Value input dialog: the bound is unsigned 32-bit
    {"MSG_TITLE_INPUT_ERR", "", 1, 0},
    {"MSG_VALUE_IMPOSIBLE", "", kAnyLines, 0},
    {"MSG_VALUE_NOT_GREAT", "u", kAnyLines, 0},
    {"MSG_VALUE_NOT_LESS", "u", kAnyLines, 0},
    {"MSG_VALUE_RANGE", "uu", kAnyLines, 0},  // lowest, highest
    {"IDC_INPUT_OK", "", 1, 10},
    {"IDC_INPUT_CANCEL", "", 1, 10},
    // Traffic monitor: the buttons and labels sit in a layout that sizes
    // them to their texts.
    {"TRAFFIC_TITLE", "", 1, 0},
    {"TXT_PAUSE", "", 1, 0},
    {"TXT_RESUME", "", 1, 0},
    {"TRAFFIC_CLEAR", "", 1, 0},
    {"TRAFFIC_ERRORS_ONLY", "", 1, 0},
    {"TRAFFIC_UNIT", "", 1, 0},
    {"TRAFFIC_ALL_UNITS", "", 1, 0},
    {"TRAFFIC_FUNCTION", "", 1, 0},
    {"TRAFFIC_ALL_FUNCTIONS", "", 1, 0},
    {"TRAFFIC_COPY", "", 1, 0},
    {"TRAFFIC_SAVE", "", 1, 0},
    {"TRAFFIC_FILE_FILTER", "", 1, 0},
    {"TRAFFIC_STATUS", "uuu", 1, 0},
    {"TRAFFIC_PAUSED", "", 1, 0},
    {"MSG_SAVE_FILE_ERR", "s", kAnyLines, 0},
    {"TRAFFIC_COL_TIME", "", 1, 0},
    {"TRAFFIC_COL_DIRECTION", "", 1, 0},
    {"TRAFFIC_COL_UNIT", "", 1, 0},
    {"TRAFFIC_COL_FUNCTION", "", 1, 0},
    {"TRAFFIC_COL_REGISTERS", "", 1, 0},
    {"TRAFFIC_COL_VALUES", "", 1, 0},
    {"TRAFFIC_COL_CHECKSUM", "", 1, 0},
    {"TRAFFIC_COL_ROUND_TRIP", "", 1, 0},
    {"TRAFFIC_COL_BYTES", "", 1, 0},
    {"TRAFFIC_SENT", "", 1, 0},
    {"TRAFFIC_RECEIVED", "", 1, 0},
    {"TRAFFIC_FUNCTION_READ", "", 1, 0},
    {"TRAFFIC_FUNCTION_WRITE", "", 1, 0},
    {"TRAFFIC_CHECK_GOOD", "", 1, 0},
    {"TRAFFIC_CHECK_BAD", "", 1, 0},
    {"TRAFFIC_NO_REPLY", "", 1, 0},
    {"TRAFFIC_DISCARDED", "", 1, 0},
    {"TRAFFIC_MALFORMED", "", 1, 0},
    {"TRAFFIC_EXCEPTION", "u", 1, 0},
    {"TRAFFIC_EXCEPTION_NAMED", "us", 1, 0},
    {"TRAFFIC_EXC_1", "", 1, 0},
    {"TRAFFIC_EXC_2", "", 1, 0},
    {"TRAFFIC_EXC_3", "", 1, 0},
    {"TRAFFIC_EXC_4", "", 1, 0},
    {"TRAFFIC_EXC_5", "", 1, 0},
    {"TRAFFIC_EXC_6", "", 1, 0},
    {"TRAFFIC_EXC_8", "", 1, 0},
    {"TRAFFIC_EXC_10", "", 1, 0},
    {"TRAFFIC_EXC_11", "", 1, 0},
    {"TRAFFIC_ERR_BAD_REPLY", "", 1, 0},
    {"TRAFFIC_ERR_ECHO", "", 1, 0},
    {"TRAFFIC_ERR_CAPACITY", "", 1, 0},
    {"TRAFFIC_ERR_OVERFLOW", "", 1, 0},
    {"TRAFFIC_ERR_LINE", "", 1, 0},
    {"TRAFFIC_ERR_NOT_SENT", "", 1, 0},
    {"TRAFFIC_ERR_OTHER", "d", 1, 0},
    // Live trend
    {"TREND_TITLE", "", 1, 0},
    {"TREND_RANGE", "", 1, 0},
    {"TREND_RANGE_1", "", 1, 0},
    {"TREND_RANGE_5", "", 1, 0},
    {"TREND_RANGE_15", "", 1, 0},
    {"TREND_RANGE_60", "", 1, 0},
    {"TREND_RANGE_ALL", "", 1, 0},
    {"TREND_SAVE_CSV", "", 1, 0},
    {"TREND_SAVE_PNG", "", 1, 0},
    {"TREND_CSV_FILTER", "", 1, 0},
    {"TREND_PNG_FILTER", "", 1, 0},
    {"TREND_COL_TIME", "", 1, 0},
    {"TREND_SAMPLES", "u", 1, 0},
    {"TREND_NO_VALUES", "", 1, 0},
    {"TREND_SERIES_INPUT_VOLTAGE", "", 1, 0},
    {"TREND_SERIES_INPUT_CURRENT", "", 1, 0},
    {"TREND_SERIES_INPUT_TEMP", "", 1, 0},
    {"TREND_SERIES_CONVERTED", "", 1, 0},
    {"TREND_SERIES_OUTPUT_VOLTAGE", "", 1, 0},
    {"TREND_SERIES_OUTPUT_CURRENT", "", 1, 0},
    {"TREND_SERIES_COUNTER", "", 1, 0},
    {"TREND_SERIES_SENSOR_TEMP", "", 1, 0},
    {"TREND_SERIES_HUMIDITY", "", 1, 0},
    {"TREND_SERIES_PRESSURE", "", 1, 0},
    // Main window: tool tips of the banner's buttons
    {"MAIN_TRAFFIC_TIP", "", 1, 0},
    {"MAIN_TREND_TIP", "", 1, 0},
    // Message-box captions
    {"MSG_TITLE_ERROR", "", 1, 0},
    {"MSG_TITLE_INFORMATION", "", 1, 0},
    {"MSG_TITLE_WARNING", "", 1, 0},
    // Parameter catalogue of the TK-310
    {"TK310_TITLE", "", 1, 50},
    {"TK310_GLOBAL_TITLE", "", 1, 50},
    {"TK310_GLOBAL_MODE_D", "", kAnyLines, 0},
    {"TK310_GLOBAL_MODE_L", "", 1, 0},
    {"TK310_GLOBAL_MODE_N", "", 1, 38},
    {"TK310_GLOBAL_DIG_SENS_D", "", kAnyLines, 0},
    {"TK310_GLOBAL_DIG_SENS_L", "", 1, 0},
    {"TK310_GLOBAL_DIG_SENS_N", "", 1, 38},
    {"TK310_GLOBAL_TEMP_CORR_D", "", kAnyLines, 0},
    {"TK310_GLOBAL_TEMP_CORR_N", "", 1, 38},
    {"TK310_GLOBAL_RELAY_CTRL_D", "", kAnyLines, 0},
    {"TK310_GLOBAL_RELAY_CTRL_L", "", 1, 0},
    {"TK310_GLOBAL_RELAY_CTRL_N", "", 1, 38},
    {"TK310_GLOBAL_TRESH_UP_D", "", kAnyLines, 0},
    {"TK310_GLOBAL_TRESH_UP_N", "", 1, 38},
    {"TK310_GLOBAL_TRESH_DW_D", "", kAnyLines, 0},
    {"TK310_GLOBAL_TRESH_DW_N", "", 1, 38},
    {"TK310_GLOBAL_CNTR_MODE_D", "", kAnyLines, 0},
    {"TK310_GLOBAL_CNTR_MODE_L", "", 1, 0},
    {"TK310_GLOBAL_CNTR_MODE_N", "", 1, 38},
    {"TK310_GLOBAL_BOUNCE_D", "", kAnyLines, 0},
    {"TK310_GLOBAL_BOUNCE_N", "", 1, 38},
    {"TK310_GLOBAL_CNTR_PUL_D", "", kAnyLines, 0},
    {"TK310_GLOBAL_CNTR_PUL_N", "", 1, 38},
    {"TK310_TTL_TITLE", "", 1, 50},
    {"TK310_TTL_SPEED_D", "", kAnyLines, 0},
    {"TK310_TTL_SPEED_L", "", 1, 0},
    {"TK310_TTL_SPEED_N", "", 1, 38},
    {"TK310_TTL_STOP_D", "", kAnyLines, 0},
    {"TK310_TTL_STOP_L", "", 1, 0},
    {"TK310_TTL_STOP_N", "", 1, 38},
    {"TK310_TTL_PARITY_D", "", kAnyLines, 0},
    {"TK310_TTL_PARITY_L", "", 1, 0},
    {"TK310_TTL_PARITY_N", "", 1, 38},
    {"TK310_CONV_TITLE", "", 1, 50},
    {"TK310_CONV_ENABLE_D", "", kAnyLines, 0},
    {"TK310_CONV_ENABLE_L", "", 1, 0},
    {"TK310_CONV_ENABLE_N", "", 1, 38},
    {"TK310_CONV_INP_MIN_D", "", kAnyLines, 0},
    {"TK310_CONV_INP_MIN_N", "", 1, 38},
    {"TK310_CONV_INP_MAX_D", "", kAnyLines, 0},
    {"TK310_CONV_INP_MAX_N", "", 1, 38},
    {"TK310_CONV_OUT_MIN_D", "", kAnyLines, 0},
    {"TK310_CONV_OUT_MIN_N", "", 1, 38},
    {"TK310_CONV_OUT_MAX_D", "", kAnyLines, 0},
    {"TK310_CONV_OUT_MAX_N", "", 1, 38},
    {"TK310_MBUS_TITLE", "", 1, 50},
    {"TK310_MBUS_MODE_D", "", kAnyLines, 0},
    {"TK310_MBUS_MODE_L", "", 1, 0},
    {"TK310_MBUS_MODE_N", "", 1, 38},
    {"TK310_MBUS_UID_D", "", kAnyLines, 0},
    {"TK310_MBUS_UID_N", "", 1, 38},
    {"TK310_MBUS_SPEED_D", "", kAnyLines, 0},
    {"TK310_MBUS_SPEED_L", "", 1, 0},
    {"TK310_MBUS_SPEED_N", "", 1, 38},
    {"TK310_MBUS_STOP_D", "", kAnyLines, 0},
    {"TK310_MBUS_STOP_L", "", 1, 0},
    {"TK310_MBUS_STOP_N", "", 1, 38},
    {"TK310_MBUS_PWD_D", "", kAnyLines, 0},
    {"TK310_MBUS_PWD_L", "", 1, 0},
    {"TK310_MBUS_PWD_N", "", 1, 38},
    {"TK310_MBUS_PWDVL_D", "", kAnyLines, 0},
    {"TK310_MBUS_PWDVL_N", "", 1, 38},
    // Parameter catalogue of the TK-320
    {"TK320_TITLE", "", 1, 50},
    {"TK320_GLOBAL_TITLE", "", 1, 50},
    {"TK320_GLOBAL_MODE_D", "", kAnyLines, 0},
    {"TK320_GLOBAL_MODE_L", "", 1, 0},
    {"TK320_GLOBAL_MODE_N", "", 1, 38},
    {"TK320_GLOBAL_DIG_SENS_D", "", kAnyLines, 0},
    {"TK320_GLOBAL_DIG_SENS_L", "", 1, 0},
    {"TK320_GLOBAL_DIG_SENS_N", "", 1, 38},
    {"TK320_GLOBAL_TEMP_CORR_D", "", kAnyLines, 0},
    {"TK320_GLOBAL_TEMP_CORR_N", "", 1, 38},
    {"TK320_GLOBAL_DIG_PARAM_D", "", kAnyLines, 0},
    {"TK320_GLOBAL_DIG_PARAM_L", "", 1, 0},
    {"TK320_GLOBAL_DIG_PARAM_N", "", 1, 38},
    {"TK320_GLOBAL_TRESH_UP_D", "", kAnyLines, 0},
    {"TK320_GLOBAL_TRESH_UP_N", "", 1, 38},
    {"TK320_GLOBAL_TRESH_DW_D", "", kAnyLines, 0},
    {"TK320_GLOBAL_TRESH_DW_N", "", 1, 38},
    {"TK320_GLOBAL_CNTR_MODE_D", "", kAnyLines, 0},
    {"TK320_GLOBAL_CNTR_MODE_L", "", 1, 0},
    {"TK320_GLOBAL_CNTR_MODE_N", "", 1, 38},
    {"TK320_GLOBAL_BOUNCE_D", "", kAnyLines, 0},
    {"TK320_GLOBAL_BOUNCE_N", "", 1, 38},
    {"TK320_GLOBAL_CNTR_PUL_D", "", kAnyLines, 0},
    {"TK320_GLOBAL_CNTR_PUL_N", "", 1, 38},
    {"TK320_CONV_TITLE", "", 1, 50},
    {"TK320_CONV_ENABLE_D", "", kAnyLines, 0},
    {"TK320_CONV_ENABLE_L", "", 1, 0},
    {"TK320_CONV_ENABLE_N", "", 1, 38},
    {"TK320_CONV_INP_MIN_D", "", kAnyLines, 0},
    {"TK320_CONV_INP_MIN_N", "", 1, 38},
    {"TK320_CONV_INP_MAX_D", "", kAnyLines, 0},
    {"TK320_CONV_INP_MAX_N", "", 1, 38},
    {"TK320_CONV_OUT_MIN_D", "", kAnyLines, 0},
    {"TK320_CONV_OUT_MIN_N", "", 1, 38},
    {"TK320_CONV_OUT_MAX_D", "", kAnyLines, 0},
    {"TK320_CONV_OUT_MAX_N", "", 1, 38},
    {"TK320_OUT_TITLE", "", 1, 50},
    {"TK320_OUT_ENABLE_D", "", kAnyLines, 0},
    {"TK320_OUT_ENABLE_L", "", 1, 0},
    {"TK320_OUT_ENABLE_N", "", 1, 38},
    {"TK320_OUT_VAL_D", "", kAnyLines, 0},
    {"TK320_OUT_VAL_N", "", 1, 38},
    {"TK320_OUT_CONV_D", "", kAnyLines, 0},
    {"TK320_OUT_CONV_L", "", 1, 0},
    {"TK320_OUT_CONV_N", "", 1, 38},
    {"TK320_OUT_CONV_INP_MIN_D", "", kAnyLines, 0},
    {"TK320_OUT_CONV_INP_MIN_N", "", 1, 38},
    {"TK320_OUT_CONV_INP_MAX_D", "", kAnyLines, 0},
    {"TK320_OUT_CONV_INP_MAX_N", "", 1, 38},
    {"TK320_OUT_CONV_OUT_MIN_D", "", kAnyLines, 0},
    {"TK320_OUT_CONV_OUT_MIN_N", "", 1, 38},
    {"TK320_OUT_CONV_OUT_MAX_D", "", kAnyLines, 0},
    {"TK320_OUT_CONV_OUT_MAX_N", "", 1, 38},
    {"TK320_MBUS_TITLE", "", 1, 50},
    {"TK320_MBUS_MODE_D", "", kAnyLines, 0},
    {"TK320_MBUS_MODE_L", "", 1, 0},
    {"TK320_MBUS_MODE_N", "", 1, 38},
    {"TK320_MBUS_UID_D", "", kAnyLines, 0},
    {"TK320_MBUS_UID_N", "", 1, 38},
    {"TK320_MBUS_SPEED_D", "", kAnyLines, 0},
    {"TK320_MBUS_SPEED_L", "", 1, 0},
    {"TK320_MBUS_SPEED_N", "", 1, 38},
    {"TK320_MBUS_STOP_D", "", kAnyLines, 0},
    {"TK320_MBUS_STOP_L", "", 1, 0},
    {"TK320_MBUS_STOP_N", "", 1, 38},
    {"TK320_MBUS_LINE_D", "", kAnyLines, 0},
    {"TK320_MBUS_LINE_L", "", 1, 0},
    {"TK320_MBUS_LINE_N", "", 1, 38},
    {"TK320_MBUS_PWD_D", "", kAnyLines, 0},
    {"TK320_MBUS_PWD_L", "", 1, 0},
    {"TK320_MBUS_PWD_N", "", 1, 38},
    {"TK320_MBUS_PWDVL_D", "", kAnyLines, 0},
    {"TK320_MBUS_PWDVL_N", "", 1, 38},
};

// Choice lists and the values the program relies on: the initial value the
// catalogue gives the row, and the values that the dependency rules, the live
// display, the connection settings and the device commands interpret.
struct ListSpec
{
    const char* key;
    // Checked like a required value: the list must have an entry with this number.
    int initial;
    // Numbers the list must offer. A list may offer more, so {0} is met by any list with a 0=
    // entry, whatever else it holds.
    std::vector<int> required;
};

// For each list, the offered numbers are read from the loaded text, and the initial and every
// required number must be among them. The order of the entries does not matter.
const ListSpec kLists[] = {
    {"TK310_GLOBAL_MODE_L", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {"TK310_GLOBAL_DIG_SENS_L", 0, {0, 1, 2, 3, 4}},
    {"TK310_GLOBAL_RELAY_CTRL_L", 0, {0, 1}},  // 0: the program switches the relay
    {"TK310_GLOBAL_CNTR_MODE_L", 0, {0}},
    {"TK310_TTL_SPEED_L", 3, {0, 1, 2, 3, 4, 5}},
    {"TK310_TTL_STOP_L", 0, {0, 1}},
    {"TK310_TTL_PARITY_L", 0, {0, 1, 2}},
    {"TK310_CONV_ENABLE_L", 0, {0, 1}},
    {"TK310_MBUS_MODE_L", 0, {0, 1}},
    {"TK310_MBUS_SPEED_L", 3, {0, 1, 2, 3, 4, 5}},
    {"TK310_MBUS_STOP_L", 0, {0, 1, 2}},
    {"TK310_MBUS_PWD_L", 0, {0, 1}},
    {"TK320_GLOBAL_MODE_L", 1, {0, 1, 2, 3, 4, 5, 6, 8, 11, 12}},
    {"TK320_GLOBAL_DIG_SENS_L", 0, {0, 1, 2, 3}},
    {"TK320_GLOBAL_DIG_PARAM_L", 0, {0, 1}},
    {"TK320_GLOBAL_CNTR_MODE_L", 0, {0}},
    {"TK320_CONV_ENABLE_L", 0, {0, 1}},
    {"TK320_OUT_ENABLE_L", 0, {0, 1, 2, 3, 4}},
    {"TK320_OUT_CONV_L", 0, {0, 1}},
    {"TK320_MBUS_MODE_L", 0, {0, 1}},
    {"TK320_MBUS_SPEED_L", 3, {0, 1, 2, 3, 4, 5}},
    {"TK320_MBUS_STOP_L", 0, {0, 1, 2}},
    {"TK320_MBUS_LINE_L", 0, {0}},
    {"TK320_MBUS_PWD_L", 0, {0, 1}},
};

// Texts the program finds things again by, so within one set they must
// differ: the device command by the chosen entry's text, the catalogue's
// groups by their titles and the rows of a group by their names.
struct DistinctSpec
{
    // Name of the set, shown in the failure trace.
    const char* what;
    std::vector<const char*> keys;  // a key ending in '_' stands for all "_N" keys with that prefix
};

// A prefix entry expands against kKeys, not against the file, so a key absent from kKeys is never
// compared even if the file has it. For example, the TTL prefix expands to the three "_N" row-name
// keys of that group.
const DistinctSpec kDistinct[] = {
    {"device commands",
     {"IDC_COMBO_CMD_LIST_0", "IDC_COMBO_CMD_LIST_1", "IDC_COMBO_CMD_LIST_2", "IDC_COMBO_CMD_LIST_3"}},
    {"model selector entries", {"IDC_COMBO_DEVICE_LIST_0", "IDC_COMBO_DEVICE_LIST_1"}},
    {"TK-310 groups", {"TK310_GLOBAL_TITLE", "TK310_TTL_TITLE", "TK310_CONV_TITLE", "TK310_MBUS_TITLE"}},
    {"TK-320 groups", {"TK320_GLOBAL_TITLE", "TK320_CONV_TITLE", "TK320_OUT_TITLE", "TK320_MBUS_TITLE"}},
    {"TK-310 general rows", {"TK310_GLOBAL_"}},
    {"TK-310 TTL rows", {"TK310_TTL_"}},
    {"TK-310 conversion rows", {"TK310_CONV_"}},
    {"TK-310 Modbus rows", {"TK310_MBUS_"}},
    {"TK-320 general rows", {"TK320_GLOBAL_"}},
    {"TK-320 conversion rows", {"TK320_CONV_"}},
    {"TK-320 output rows", {"TK320_OUT_"}},
    {"TK-320 Modbus rows", {"TK320_MBUS_"}},
};

QString LangSourceDir()
{
    // CPL_LANG_SOURCE_DIR is a compile-time macro; QStringLiteral needs it to expand to a string
    // literal.
    return QStringLiteral(CPL_LANG_SOURCE_DIR);
}

// Lists the "*.lng" files of that directory, files only, sorted by name. The result drives both
// the parameterized suite and IncludeTheDefaultLanguage. A missing or empty directory gives an
// empty list rather than an error.
std::vector<std::string> ShippedFiles()
{
    std::vector<std::string> names;
    const QStringList found = QDir(LangSourceDir()).entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
    for (const QString& name : found)
        names.push_back(name.toStdString());
    return names;
}

// Keys and sample texts in this file are plain UTF-8 literals.
QString ToQ(const char* s)
{
    return QString::fromUtf8(s);
}

// Sample arguments that show a wrong conversion in the output: a signed
// sample is negative (so "%u" prints it differently) and an unsigned one is
// above the signed range (so "%d" prints it negative).
QString SampleText(std::size_t position)
{
    // The position goes into every sample so that arguments passed in swapped order show up:
    // position 0 renders "<arg0>", position 1 "<arg1>".
    return QStringLiteral("<arg%1>").arg(position);
}
int SampleSigned(std::size_t position)
{
    // Gives -1000003 at position 0. Printed through %u it would read 4293967293, so a wrong
    // conversion cannot match the expected "-1000003".
    return -1000003 - static_cast<int>(position);
}
unsigned SampleUnsigned(std::size_t position)
{
    // 3000000001 is above INT_MAX (2147483647), so printed through %d it reads -1294967295 and
    // fails the match.
    return 3000000001u + static_cast<unsigned>(position);
}

// The text a correct conversion produces for the sample of that kind and position. Any letter
// other than 's' and 'd' is treated as 'u', the same as in FormatWithSamples.
QString SampleRendered(char kind, std::size_t position)
{
    switch (kind) {
    case 's':
        return SampleText(position);
    case 'd':
        return QString::number(SampleSigned(position));
    default:
        return QString::number(SampleUnsigned(position));
    }
}

struct FormatOutcome
{
    // Empty when TryFormatText refuses the template with these arguments.
    std::optional<QString> text;
    // Result of TemplateTakesExactly for the same template and arguments.
    bool takesExactly = false;
};

// Calls the program's formatter with one sample argument per letter of args.
template <int MaxArgs, typename... Args>
FormatOutcome FormatWithSamples(const QString& templ, std::string_view args, const Args&... filled)
{
    // Builds the argument pack one letter at a time. Each call appends the sample for args.front()
    // and recurses on the rest. Once args is empty, all collected samples are wrapped in FormatArg
    // and handed to both calls. For "ds", the first step adds SampleSigned(0), -1000003, the
    // second adds SampleText(1), "<arg1>", and the third formats with both.
    if (args.empty())
        return {TryFormatText(templ, {FormatArg(filled)...}), TemplateTakesExactly(templ, {FormatArg(filled)...})};
    // MaxArgs drops by one each step and bounds the recursion at compile time. Without if
    // constexpr, the branch below would be instantiated for ever lower MaxArgs. With 4, the
    // longest entries in kKeys ("sduu") just fit; a fifth letter reports a failure and returns an
    // empty outcome.
    if constexpr (MaxArgs == 0) {
        ADD_FAILURE() << "the key table lists more arguments than the test can pass";
        return {};
    } else {
        // Counts the samples already collected, so the i-th letter gets position i, the same
        // position SampleRendered uses when the test searches the output.
        const std::size_t position = sizeof...(Args);
        switch (args.front()) {
        case 's':
            return FormatWithSamples<MaxArgs - 1>(templ, args.substr(1), filled..., SampleText(position));
        case 'd':
            return FormatWithSamples<MaxArgs - 1>(templ, args.substr(1), filled..., SampleSigned(position));
        default:
            return FormatWithSamples<MaxArgs - 1>(templ, args.substr(1), filled..., SampleUnsigned(position));
        }
    }
}

// The conversions of a printf-style template, one letter each: 's', 'd' (for
// %d and %i), 'u', or the offending character for anything else ('*' for a
// width or precision taken from an argument, '!' for an unfinished one).
std::string Conversions(const QString& templ)
{
    // Scans the template the way a printf conversion is laid out: '%', flags, width and precision,
    // length modifier, then the conversion letter. Length modifiers are skipped, so "%lu" yields
    // 'u' and "%ld" yields 'd'. Examples: "%u min %02u s" gives "uu", "%5.*d" gives "*", "%x"
    // gives "x", and a template ending in "50%" gives "!".
    std::string kinds;
    for (qsizetype i = 0; i < templ.size(); ++i) {
        if (templ[i] != u'%')
            continue;
        // Steps onto the character after '%'. "%%" is a literal percent sign and adds nothing; the
        // loop's own increment then moves past the second '%'.
        ++i;
        if (i < templ.size() && templ[i] == u'%')
            continue;
        while (i < templ.size() && QStringView(u"-+ #0").contains(templ[i]))
            ++i;
        bool fromArgument = false;
        // Digits, '.' and '*' are read together as width and precision. One '*' anywhere marks the
        // conversion as taking an extra argument and turns its letter into '*'.
        while (i < templ.size() && (templ[i].isDigit() || templ[i] == u'.' || templ[i] == u'*')) {
            fromArgument = fromArgument || templ[i] == u'*';
            ++i;
        }
        while (i < templ.size() && QStringView(u"hlLjzt").contains(templ[i]))
            ++i;
        // The template ended inside a conversion, so nothing more can follow and the scan stops.
        if (i >= templ.size()) {
            kinds += '!';
            break;
        }
        // Characters above 0x7F are recorded as '?' so the result stays a plain std::string that
        // compares with KeySpec::args.
        const char16_t c = templ[i].unicode();
        if (fromArgument)
            kinds += '*';
        else if (c == u'd' || c == u'i')
            kinds += 'd';
        else if (c == u's' || c == u'u')
            kinds += static_cast<char>(c);
        else
            kinds += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return kinds;
}

// An entry line as it stands in the file, before the loader trims it.
struct RawEntry
{
    // 1-based, counting every piece of the CR/LF split, including the empty pieces that are
    // skipped.
    int line;
    QString key;
    // Everything after the first '=', untrimmed, so it may itself contain '='.
    QString text;
};

// One instance per shipped file name. SetUp keeps both the raw bytes and a CLanguage loaded from
// the same path, so the raw checks and the loader-based checks look at the same file. A failed
// ASSERT in SetUp ends that test before its body runs.
class ShippedLanguageFile : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        path = LangSourceDir() + u'/' + QString::fromStdString(GetParam());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // Kept for the line-level checks and for the byte comparison with the copy beside the
        // program.
        bytes = file.readAll();
        ASSERT_TRUE(language.Load(path)) << path.toStdString();
    }

    // Goes through GetText, so with the forgiving loader a key absent from the file may still
    // return a text; presence is checked separately with HasEntry.
    QString Text(const char* key) const { return language.GetText(ToQ(key)); }

    // Whether the file itself has the key; a built-in text does not count.
    bool HasEntry(const QString& key) const
    {
        // Linear scan over the loaded entries, comparing keys exactly, case included.
        const auto& items = language.Items();
        return std::any_of(items.begin(), items.end(), [&](const auto& item) { return item.key == key; });
    }

    // The entry lines of the file, split the way the loader splits them.
    std::vector<RawEntry> RawEntries(QStringList& problems) const
    {
        // A strict UTF-8 decoder; after decoding the whole buffer in one call, hasError reports
        // any invalid sequence.
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString decoded = decoder(bytes);
        if (decoder.hasError())
            problems << QStringLiteral("the file is not valid UTF-8");
        // In a QString any character outside the Basic Multilingual Plane becomes a surrogate
        // pair, so one surrogate is enough to detect it.
        if (std::any_of(decoded.begin(), decoded.end(), [](QChar c) { return c.isSurrogate(); }))
            problems << QStringLiteral("characters outside the Basic Multilingual Plane are not loaded");
        // remove drops every U+FEFF, not only a leading byte order mark, before the lines are
        // split.
        decoded.remove(QChar(0xFEFF));
        // CR and LF each end a line, so a CRLF ending leaves an empty piece between them, which
        // the loop skips as empty.
        const QStringList lines = decoded.split(QRegularExpression(QStringLiteral("[\r\n]")));
        std::vector<RawEntry> entries;
        for (int n = 0; n < lines.size(); ++n) {
            const QString& line = lines[n];
            // Only a '#' in the very first column marks a comment; a line that starts with a space
            // is treated as an entry.
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            // The split is at the first '=', so a list text such as "0=Off|1=On" stays whole in
            // the text part.
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0) {
                problems << QStringLiteral("line %1 has no '=' and would join the next key").arg(n + 1);
                continue;
            }
            entries.push_back({n + 1, line.left(eq), line.mid(eq + 1)});
        }
        return entries;
    }

    QString path;
    QByteArray bytes;
    CLanguage language;
};

TEST_P(ShippedLanguageFile, EntryLinesAreWellFormed)
{
    QStringList problems;
    const std::vector<RawEntry> entries = RawEntries(problems);
    // Checks the raw bytes, so a file ending in a bare CR also counts as ending with a line break.
    if (!bytes.endsWith('\n') && !bytes.endsWith('\r'))
        problems << QStringLiteral("the last line has no line break, so the loader drops it");
    // The loader cuts longer keys and texts without a word.
    for (const RawEntry& entry : entries) {
        // Sizes are QChar counts of the untrimmed key and text, so surrounding spaces count toward
        // 63 and 511.
        if (entry.key.size() > 63)
            problems << QStringLiteral("line %1: key longer than 63 characters").arg(entry.line);
        if (entry.text.size() > 511)
            problems << QStringLiteral("line %1: text longer than 511 characters").arg(entry.line);
    }
    // Every problem is gathered first, so one failure lists all the lines that break a rule.
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// Only the first entry of a key is ever looked up, so a second one is a
// translation that silently never shows; an unknown key is usually a typo.
TEST_P(ShippedLanguageFile, EveryKeyIsOneTheProgramUsesAndOccursOnce)
{
    QSet<QString> known;
    for (const KeySpec& spec : kKeys)
        known.insert(ToQ(spec.key));
    QSet<QString> seen;
    // Each occurrence after the first is reported, and an unknown key is reported at every
    // occurrence.
    for (const CLanguage::LNG_ITEM_TYPEDEF& item : language.Items()) {
        EXPECT_TRUE(known.contains(item.key)) << item.key.toStdString() << " is not a key the program uses";
        EXPECT_FALSE(seen.contains(item.key)) << item.key.toStdString() << " occurs more than once";
        seen.insert(item.key);
    }
}

TEST_P(ShippedLanguageFile, EveryKeyHasATextThatFitsWhereItIsShown)
{
    for (const KeySpec& spec : kKeys) {
        SCOPED_TRACE(spec.key);
        const QString text = Text(spec.key);
        EXPECT_TRUE(HasEntry(ToQ(spec.key))) << "missing";
        EXPECT_FALSE(text.trimmed().isEmpty());
        // A trailing '\n' produces an extra empty piece, so it counts as a line.
        const QStringList lines = text.split(u'\n');
        if (spec.lines != kAnyLines) {
            EXPECT_LE(lines.size(), spec.lines) << "more lines than the place shows: " << text.toStdString();
        }
        if (spec.width > 0) {
            for (const QString& line : lines)
                EXPECT_LE(line.size(), spec.width) << "too long for the place: " << line.toStdString();
        }
    }
}

TEST_P(ShippedLanguageFile, TemplatesTakeExactlyTheArgumentsTheProgramPasses)
{
    // Three checks run per key. The conversions must match args exactly, the formatter must accept
    // the template with one sample per letter, and each sample's rendering must appear in the
    // output in the order of args. Keys with empty args stop after the first check, which still
    // requires the template to have no conversion.
    for (const KeySpec& spec : kKeys) {
        SCOPED_TRACE(spec.key);
        const QString templ = Text(spec.key);
        const std::string_view args = spec.args;
        EXPECT_EQ(Conversions(templ), std::string(args)) << templ.toStdString();
        if (args.empty())
            continue;

        const FormatOutcome outcome = FormatWithSamples<4>(templ, args);
        if (!outcome.text) {
            ADD_FAILURE() << "the formatter refuses " << templ.toStdString();
            continue;
        }
        EXPECT_TRUE(outcome.takesExactly) << templ.toStdString();
        // Each search starts after the previous match, so swapped arguments fail. For "uu", the
        // output must contain 3000000001 and then, further on, 3000000002.
        qsizetype from = 0;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const QString rendered = SampleRendered(args[i], i);
            const qsizetype at = outcome.text->indexOf(rendered, from);
            EXPECT_GE(at, 0) << "argument " << i << " not shown as " << rendered.toStdString() << " in "
                             << outcome.text->toStdString();
            if (at >= 0)
                from = at + rendered.size();
        }
    }
}

TEST_P(ShippedLanguageFile, ChoiceListsParseIntoDistinctNumberedEntries)
{
    // An optional sign and digits only, matched after trimming, so "1.5" or "0x1" fail.
    const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    for (const KeySpec& spec : kKeys) {
        const QString key = ToQ(spec.key);
        // Only keys listed in kKeys with the "_L" suffix are parsed here.
        if (!key.endsWith(u"_L"))
            continue;
        SCOPED_TRACE(spec.key);
        const QString list = Text(spec.key);
        EXPECT_FALSE(list.endsWith(u'|')) << "a trailing '|' is dropped by one reader and not by another";
        std::set<int> values;
        QSet<QString> texts;
        // Because the split is on '|', an empty entry, as from "||", has no '=' and is reported.
        for (const QString& entry : list.split(u'|')) {
            const qsizetype eq = entry.indexOf(u'=');
            if (eq < 0) {
                ADD_FAILURE() << "entry without '=': \"" << entry.toStdString() << '"';
                continue;
            }
            const QString value = entry.left(eq).trimmed();
            const QString text = entry.mid(eq + 1).trimmed();
            if (!number.match(value).hasMatch()) {
                ADD_FAILURE() << "entry value is not a whole number: \"" << entry.toStdString() << '"';
                continue;
            }
            EXPECT_FALSE(text.isEmpty()) << entry.toStdString();
            EXPECT_LE(text.size(), kListEntryWidth) << "too long for the value cell: " << text.toStdString();
            EXPECT_FALSE(text.contains(u'\n')) << "a list entry is shown on one line: " << text.toStdString();
            // Values are compared as numbers after toInt, so "1" and "01" in one list count as the
            // same value twice.
            EXPECT_TRUE(values.insert(value.toInt()).second) << "value " << value.toStdString() << " twice";
            // Texts are compared exactly after trimming, case included.
            EXPECT_FALSE(texts.contains(text)) << "text \"" << text.toStdString() << "\" twice";
            texts.insert(text);
        }
    }
}

TEST_P(ShippedLanguageFile, ChoiceListsOfferTheValuesTheProgramReliesOn)
{
    for (const ListSpec& spec : kLists) {
        SCOPED_TRACE(spec.key);
        std::set<int> offered;
        // Entries without '=' are skipped here; ChoiceListsParseIntoDistinctNumberedEntries
        // reports them.
        for (const QString& entry : Text(spec.key).split(u'|'))
            if (const qsizetype eq = entry.indexOf(u'='); eq >= 0)
                offered.insert(entry.left(eq).trimmed().toInt());
        // std::set::count returns 0 or 1 and serves as the truth value.
        EXPECT_TRUE(offered.count(spec.initial)) << "initial value " << spec.initial << " is not offered";
        for (int value : spec.required)
            EXPECT_TRUE(offered.count(value)) << "value " << value << " is not offered";
    }
}

TEST_P(ShippedLanguageFile, TextsThatIdentifySomethingDiffer)
{
    for (const DistinctSpec& spec : kDistinct) {
        SCOPED_TRACE(spec.what);
        std::vector<QString> keys;
        // Plain keys are taken as they are. A key ending in '_' is replaced by every kKeys key
        // with that prefix and the "_N" suffix.
        for (const char* key : spec.keys) {
            const QString k = ToQ(key);
            if (!k.endsWith(u'_')) {
                keys.push_back(k);
                continue;
            }
            for (const KeySpec& known : kKeys)
                if (ToQ(known.key).startsWith(k) && ToQ(known.key).endsWith(u"_N"))
                    keys.push_back(ToQ(known.key));
        }
        // A set of fewer than two keys would pass without comparing anything, for example when a
        // prefix matches no key. ASSERT ends the whole test there, so the later sets are not
        // checked in that run.
        ASSERT_GE(keys.size(), 2u);
        std::map<QString, QString> keyOfText;
        for (const QString& key : keys) {
            // The map is keyed by the displayed text. emplace fails when that text is already
            // present, and its iterator then names the key that produced it first.
            const auto [it, inserted] = keyOfText.emplace(language.GetText(key), key);
            EXPECT_TRUE(inserted) << key.toStdString() << " and " << it->second.toStdString() << " both read \""
                                  << it->first.toStdString() << '"';
        }
    }
}

// A newer key has a text built in for older language files; it must be a key
// the program uses, present in every shipped file, and take the same
// arguments as the shipped text.
TEST_P(ShippedLanguageFile, BuiltInTextsAreKnownKeysPresentInTheFile)
{
    QSet<QString> known;
    for (const KeySpec& spec : kKeys)
        known.insert(ToQ(spec.key));
    // Each built-in key must be in kKeys and present in the file itself. Its built-in template
    // must also have the same conversion letters, in the same order, as the file's text.
    for (const QString& key : BuiltInTextKeys()) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(known.contains(key)) << "not a key the program uses";
        EXPECT_TRUE(HasEntry(key)) << "the shipped file lacks it";
        // Text takes a const char* decoded as UTF-8, so the round trip through Latin-1 keeps the
        // key intact only while it is ASCII.
        EXPECT_EQ(Conversions(*BuiltInText(key)), Conversions(Text(key.toLatin1().constData())));
    }
}

TEST_P(ShippedLanguageFile, IsCopiedBesideTheProgram)
{
    // The same file name is looked for under CPL_LANG_PROGRAM_DIR, a second compile-time
    // directory.
    QFile copy(QStringLiteral(CPL_LANG_PROGRAM_DIR) + u'/' + QString::fromStdString(GetParam()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << copy.fileName().toStdString() << " is missing";
    // A byte-for-byte comparison, so even a changed line ending counts as out of date.
    EXPECT_TRUE(copy.readAll() == bytes) << copy.fileName().toStdString() << " is out of date";
}

// ShippedFiles is read once, when the tests are registered, and gives one instance per file.
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLanguageFile, ::testing::ValuesIn(ShippedFiles()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             // Test names are built from the file name up to the first '.', with
                             // every other non-alphanumeric character turned into '_'.
                             // "english.lng" becomes "english", and "pt-br.lng" becomes "pt_br".
                             std::string name = param.param.substr(0, param.param.find('.'));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Besides requiring the default file, this fails when the directory holds no language files at
// all, which would otherwise leave the parameterized suite with no tests.
TEST(ShippedLanguageFiles, IncludeTheDefaultLanguage)
{
    const std::vector<std::string> files = ShippedFiles();
    EXPECT_NE(std::find(files.begin(), files.end(), "english.lng"), files.end());
}

}  // namespace
