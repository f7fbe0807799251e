#pragma once

#include <optional>

#include "tools/sim/LineSettings.h"

namespace tk3x0sim {

// Line settings of a terminal device. On the controlling side of a
// pseudo-terminal Read gives the settings the other side has chosen.
class SerialLine
{
public:
    static std::optional<LineSettings> Read(int fd);
    // Whether the controlling side of a pseudo-terminal sees the far end set
    // to `wanted`. Linux forces 8 data bits and clears the parity enable on
    // a pseudo-terminal, keeping speed, stop bits and the odd-parity flag;
    // so even parity and no parity look alike there, as do 7 and 8 bits.
    static bool PseudoTerminalShows(int fd, const LineSettings& wanted);
    // Raw bytes in both directions with the given character format and speed.
    static bool Apply(int fd, const LineSettings& line);
    // Raw bytes, keeping the speed and character format the line has.
    static bool MakeRaw(int fd);
    // Lets the next program open a terminal that the last one opened
    // exclusively; a pseudo-terminal we keep open would stay locked.
    static void ClearExclusive(int fd);
};

}  // namespace tk3x0sim
