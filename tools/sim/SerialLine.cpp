/*
 * Reads and sets serial line settings through the kernel's termios2 ioctls. Apply writes baud,
 * size, parity and stop bits in raw mode, and Read turns the flags back into LineSettings.
 * PseudoTerminalShows compares what a pseudo-terminal reports with the wanted settings.
 */
#include "tools/sim/SerialLine.h"

// Arbitrary baud rates need the kernel's termios2, which cannot be mixed with
// the C library's <termios.h>; everything here goes through ioctl.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdio>

namespace tk3x0sim {
namespace {

struct BaudCode
{
    unsigned code;
    uint32_t baud;
};

// Legacy speed codes with their rates. Read prefers these over c_ospeed when the code matches.
constexpr BaudCode kBaudCodes[] = {
    {B1200, 1200},   {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},
    {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800},
};

void Raw(termios2& t)
{
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                        IXANY | INPCK);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag |= CLOCAL | CREAD;
    // A read returns as soon as one byte is there, with no inter-byte timer.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

}  // namespace

std::string LineSettings::ToString() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%u %u%c%u", baud, unsigned{dataBits}, parity, unsigned{stopBits});
    return text;
}

std::optional<LineSettings> SerialLine::Read(int fd)
{
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0)
        return std::nullopt;
    LineSettings line;
    // c_ospeed holds the rate for BOTHER, and a matching standard code found below replaces it.
    line.baud = t.c_ospeed;
    const unsigned code = t.c_cflag & CBAUD;
    for (const auto& b : kBaudCodes)
        if (code == b.code)
            line.baud = b.baud;
    switch (t.c_cflag & CSIZE) {
    case CS5:
        line.dataBits = 5;
        break;
    case CS6:
        line.dataBits = 6;
        break;
    case CS7:
        line.dataBits = 7;
        break;
    default:
        line.dataBits = 8;
        break;
    }
    line.parity = (t.c_cflag & PARENB) ? ((t.c_cflag & PARODD) ? 'O' : 'E') : 'N';
    line.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    return line;
}

bool SerialLine::PseudoTerminalShows(int fd, const LineSettings& wanted)
{
    termios2 t{};
    const auto seen = Read(fd);
    if (!seen || ::ioctl(fd, TCGETS2, &t) != 0)
        return false;
    if (seen->baud != wanted.baud || seen->stopBits != wanted.stopBits)
        return false;
    // A kernel that keeps the parity enable shows everything.
    if (t.c_cflag & PARENB)
        return seen->parity == wanted.parity && seen->dataBits == wanted.dataBits;
    // Without the parity enable, only PARODD tells odd apart and data bits go unchecked. Wanted
    // 8E1 passes with PARODD clear, while 8O1 needs it set.
    return ((t.c_cflag & PARODD) != 0) == (wanted.parity == 'O');
}

bool SerialLine::Apply(int fd, const LineSettings& line)
{
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0)
        return false;
    Raw(t);
    // Clears both the output and input speed codes and hardware flow control before the new values
    // go in.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    // Any data-bit count other than 7 is written as 8.
    t.c_cflag |= line.dataBits == 7 ? CS7 : CS8;
    if (line.parity != 'N')
        t.c_cflag |= PARENB | (line.parity == 'O' ? PARODD : 0);
    if (line.stopBits == 2)
        t.c_cflag |= CSTOPB;
    // BOTHER in both speed fields makes the kernel take c_ispeed and c_ospeed as plain rates, so
    // any baud can be set.
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = t.c_ospeed = line.baud;
    return ::ioctl(fd, TCSETS2, &t) == 0;
}

bool SerialLine::MakeRaw(int fd)
{
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0)
        return false;
    Raw(t);
    return ::ioctl(fd, TCSETS2, &t) == 0;
}

void SerialLine::ClearExclusive(int fd)
{
    ::ioctl(fd, TIOCNXCL);
}

}  // namespace tk3x0sim
