#include "modbus/SerialPort.h"

// The kernel's termios2 (for arbitrary baud rates) cannot be mixed with the C
// library's <termios.h>, so everything here goes through ioctl directly.
#include <asm/termbits.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwchar>

#include "modbus/mbus.h"

namespace mbus {
namespace {

constexpr uint32_t kBaudRates[] = {1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};

struct DeviceRange
{
    uint32_t firstPort;
    const char* prefix;
};
constexpr DeviceRange kDeviceTable[] = {{1, "/dev/ttyS"}, {33, "/dev/ttyUSB"}, {65, "/dev/ttyACM"}};
constexpr uint32_t kPortsPerRange = 32;

std::string PortPath(uint32_t number)
{
    const char* folder = std::getenv("MBUS_COM_DIR");
    if (folder && *folder)
        return std::string(folder) + "/COM" + std::to_string(number);
    for (const DeviceRange& range : kDeviceTable) {
        if (number >= range.firstPort && number < range.firstPort + kPortsPerRange) {
            return range.prefix + std::to_string(number - range.firstPort);
        }
    }
    return {};
}

// The device's own platform names its ports in any letter case ("com7" is
// "COM7"); only ASCII letters fold, so no locale can change what matches.
bool StartsWithComIgnoringCase(const std::wstring& name)
{
    constexpr wchar_t kPrefix[] = L"COM";
    for (size_t i = 0; i < 3; ++i) {
        const wchar_t c = name[i];
        if (c != kPrefix[i] && c != kPrefix[i] - L'A' + L'a')
            return false;
    }
    return true;
}

// Port number of "COMn" (any case) with n 1-255 and nothing after it; 0
// otherwise.
uint32_t PortNumber(const std::wstring& name)
{
    if (name.size() < 4 || name.size() > 6 || !StartsWithComIgnoringCase(name))
        return 0;
    uint32_t n = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (name[i] < L'0' || name[i] > L'9')
            return 0;
        n = n * 10 + static_cast<uint32_t>(name[i] - L'0');
    }
    return (name[3] != L'0' && n >= 1 && n <= 255) ? n : 0;
}

std::string ToUtf8(const std::wstring& text)
{
    std::string out;
    for (wchar_t wc : text) {
        const auto c = static_cast<uint32_t>(wc);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

int OpenDevice(const std::string& path)
{
    return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// A legacy UART node whose hardware was not found has type PORT_UNKNOWN.
bool IsEmptyUartNode(int fd, const std::string& path)
{
    char real[PATH_MAX];
    if (!::realpath(path.c_str(), real) || std::string(real).rfind("/dev/ttyS", 0) != 0)
        return false;
    serial_struct info{};
    return ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type == PORT_UNKNOWN;
}

}  // namespace

SerialPort::SerialPort(int fd, ReceiveBuffer& rx) : fd_(fd), rx_(rx) {}

SerialPort::~SerialPort()
{
    // The exclusive mode belongs to the device, not to this descriptor; left
    // set it would lock out the next opener after us.
    ::ioctl(fd_, TIOCNXCL);
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

std::string SerialPort::ResolveName(const wchar_t* name)
{
    std::wstring text(name);
    if (text.rfind(L"\\\\.\\", 0) == 0)
        text.erase(0, 4);
    if (const uint32_t number = PortNumber(text))
        return PortPath(number);
    if (!text.empty() && text[0] == L'/')
        return ToUtf8(text);
    return {};
}

std::unique_ptr<SerialPort> SerialPort::Open(const std::string& path, ReceiveBuffer& rx)
{
    const int fd = OpenDevice(path);
    if (fd < 0)
        return nullptr;
    // TIOCEXCL keeps out other openers (except privileged ones); the advisory
    // lock also keeps out privileged programs that play by the same rule.
    if (!::isatty(fd) || ::ioctl(fd, TIOCEXCL) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<SerialPort> port(new SerialPort(fd, rx));
    port->LineErrorsSinceLastCheck();
    return port;
}

bool SerialPort::IsPresent(uint32_t number)
{
    const std::string path = PortPath(number);
    if (path.empty())
        return false;
    const int fd = OpenDevice(path);
    if (fd < 0)
        return errno == EBUSY || errno == EIO;  // held by another program, or not answering
    const bool present = ::isatty(fd) && !IsEmptyUartNode(fd, path);
    ::close(fd);
    return present;
}

int32_t SerialPort::Setup(int32_t speed, int32_t bits, int32_t parity, int32_t stop)
{
    ::ioctl(fd_, TCFLSH, TCIOFLUSH);

    termios2 tio{};
    if (::ioctl(fd_, TCGETS2, &tio) != 0)
        return MBUS_E_SETUP;
    if (speed < 0 || speed >= static_cast<int32_t>(std::size(kBaudRates)))
        return MBUS_E_SETUP;
    if (bits < 0 || bits > 1 || parity < 0 || parity > 2 || stop < 0 || stop > 1)
        return MBUS_E_SETUP;

    // Raw bytes: no line editing, no translation, no flow control, received
    // parity errors not marked; reads return at once with what is there.
    tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                          IXANY | INPCK | IGNPAR);
    tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &=
        ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL | CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= CLOCAL | CREAD | (bits == 0 ? CS7 : CS8);
    if (parity != 0)
        tio.c_cflag |= PARENB | (parity == 1 ? PARODD : 0);
    if (stop == 1)
        tio.c_cflag |= CSTOPB;
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = tio.c_ospeed = kBaudRates[speed];
    for (cc_t& c : tio.c_cc)
        c = 0;
    if (::ioctl(fd_, TCSETS2, &tio) != 0)
        return MBUS_E_SETUP;

    // DTR and RTS inactive; lines without modem control (pseudo-terminals) have none to drop.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd_, TIOCMBIC, &lines);
    return 0;
}

bool SerialPort::LineErrorsSinceLastCheck()
{
    if (!hasErrorCounters_)
        return false;
    serial_icounter_struct counters{};
    if (::ioctl(fd_, TIOCGICOUNT, &counters) != 0) {
        // Drivers without counters (pseudo-terminals, many USB adapters) say so
        // every time; asking again on every poll of every reply only costs time.
        if (errno == ENOTTY || errno == EINVAL)
            hasErrorCounters_ = false;
        return false;
    }
    // Parity is not checked on received characters (INPCK off), so a wrong
    // parity bit, which the driver still counts, is no line error here.
    const uint64_t total = static_cast<uint64_t>(static_cast<uint32_t>(counters.frame)) +
                           static_cast<uint32_t>(counters.overrun) + static_cast<uint32_t>(counters.brk) +
                           static_cast<uint32_t>(counters.buf_overrun);
    const bool errors = total != errorCount_;
    errorCount_ = total;
    return errors;
}

int32_t SerialPort::BytesWaiting(int& waiting)
{
    if (LineErrorsSinceLastCheck())
        return MBUS_E_FAILED;
    if (::ioctl(fd_, FIONREAD, &waiting) != 0)
        return MBUS_E_FAILED;
    return 0;
}

void SerialPort::TraceLeftovers(const TraceView& trace)
{
    int waiting = 0;
    if (::ioctl(fd_, FIONREAD, &waiting) != 0)
        return;
    // The receive buffer is emptied for the request anyway; it holds nothing
    // that has not been traced.
    while (waiting > 0) {
        const size_t chunk = waiting < static_cast<int>(kBufferSize) ? static_cast<size_t>(waiting) : kBufferSize;
        const ssize_t got = ::read(fd_, rx_.bytes, chunk);
        if (got <= 0)
            return;
        trace.Emit(MBUS_TRACE_DISCARDED, 0, rx_.bytes, static_cast<uint32_t>(got));
        waiting -= static_cast<int>(got);
    }
}

int32_t SerialPort::Send(const uint8_t* request, uint32_t length, const TraceView& trace)
{
    if (trace.On())
        TraceLeftovers(trace);
    // Late bytes of an earlier reply, and the errors they caused, are dropped.
    ::ioctl(fd_, TCFLSH, TCIOFLUSH);
    LineErrorsSinceLastCheck();
    const ssize_t written = ::write(fd_, request, length);
    if (written != static_cast<ssize_t>(length))
        return MBUS_E_FAILED;
    rx_.length.store(0, std::memory_order_relaxed);
    return 0;
}

int32_t SerialPort::Receive(uint32_t waitMs)
{
    int waiting = 0;
    if (const int32_t status = BytesWaiting(waiting); status < 0)
        return status;
    if (waiting <= 0) {
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(waitMs));
        if (ready <= 0)
            return 0;
        // A vanished device (unplugged adapter, closed far end) will never answer.
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
            return MBUS_E_FAILED;
        // Bytes have just arrived: take them now rather than on the next round.
        if (const int32_t status = BytesWaiting(waiting); status < 0)
            return status;
        if (waiting <= 0)
            return 0;
    }
    const uint32_t held = rx_.length.load(std::memory_order_relaxed);
    if (held + static_cast<uint32_t>(waiting) >= kBufferSize)
        return MBUS_E_OVERFLOW;
    const ssize_t got = ::read(fd_, rx_.bytes + held, static_cast<size_t>(waiting));
    if (got < 0)
        return (errno == EAGAIN || errno == EINTR) ? 0 : MBUS_E_FAILED;
    rx_.length.store(held + static_cast<uint32_t>(got), std::memory_order_release);
    return 0;
}

}  // namespace mbus
