#pragma once

#include "link/LiveValues.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class CLanguage;

// The six value rows of the main window: three in the input group (the third
// shows the threshold state), three in the output group.
enum class LiveRow { Input1, Input2, Threshold, Output1, Output2, Output3 };
inline constexpr int kLiveRowCount = 6;

// What one value row shows: a title, a value that is a text or an icon, and
// a suffix.
struct LiveRowContent
{
    QString title;
    QString text;    // empty while an icon is shown
    int iconId = 0;  // ProgramIconId of the value, 0 for the text
    QString suffix;
    uint32_t valueColour = 0;  // 0x00BBGGRR

    bool operator==(const LiveRowContent&) const = default;
};

struct LiveRows
{
    // The mode label's text; nothing for a mode this program does not know,
    // where the label keeps what it showed.
    std::optional<QString> mode;
    // By LiveRow; nothing for a row that shows nothing now and is hidden.
    std::array<std::optional<LiveRowContent>, kLiveRowCount> rows;

    const std::optional<LiveRowContent>& operator[](LiveRow row) const { return rows[size_t(row)]; }
};

// What the value rows of a connected TK-310 or TK-320 show, by its
// operating mode and the state it reported. Texts come from language.
LiveRows FillLiveRows(const LiveValues& live, const CLanguage& language);
