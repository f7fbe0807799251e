/*
 * Serves Modbus requests for a set of devices on one serial line. Start either opens a given
 * serial device with the wanted settings, or makes a pseudo-terminal (optionally behind a
 * COM-style symlink) and starts Run on a thread. Run polls the line, the stop event and close
 * notices. It feeds bytes to the RTU or ASCII framer and hands each whole request to Handle, which
 * picks the device by unit and sends its encoded reply. Stop raises the event, joins the thread
 * and releases descriptors and the link.
 */
#include "tools/sim/SerialEndpoint.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/sim/AsciiFraming.h"
#include "tools/sim/ReplyWriter.h"
#include "tools/sim/RtuFraming.h"
#include "tools/sim/SerialLine.h"

namespace tk3x0sim {
namespace {

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

std::string Errno(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// Silence that ends an RTU frame: three and a half characters, and never
// less than a few milliseconds, since USB adapters deliver bytes in bursts.
int GapMs(const LineSettings& line)
{
    // Rounds 3.5 character times up to whole milliseconds. At 9600 8N1 that is 89199/19200 = 4,
    // raised to 5; at 1200 8N1 it is 30.
    const uint32_t ms = (7 * line.BitsPerCharacter() * 1000 + 2 * line.baud - 1) / (2 * line.baud);
    return static_cast<int>(std::max<uint32_t>(ms, 5));
}

std::string ReadLink(const std::string& path)
{
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

SerialEndpoint::SerialEndpoint() = default;

SerialEndpoint::~SerialEndpoint()
{
    Stop();
}

bool SerialEndpoint::AddDevice(std::shared_ptr<Device> device)
{
    // The device list is fixed once running, because Run reads devices_ without a lock. A second
    // device at the same unit is refused.
    if (!device || running_)
        return false;
    for (const auto& d : devices_)
        if (d->Unit() == device->Unit())
            return false;
    devices_.push_back(std::move(device));
    return true;
}

bool SerialEndpoint::Start(const SerialOptions& options, std::string* error)
{
    // Stop raises the event and nothing here lowers it, so an endpoint that has been stopped
    // cannot start again.
    if (running_ || !stop_.Valid() || stop_.Raised()) {
        SetError(error, "the serial endpoint cannot start again");
        return false;
    }
    options_ = options;
    if (!options_.devicePath.empty()) {
        fd_ = ::open(options_.devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            SetError(error, Errno(options_.devicePath));
            return false;
        }
        if (!SerialLine::Apply(fd_, options_.line)) {
            SetError(error, Errno(options_.devicePath + ": line settings"));
            Close();
            return false;
        }
        portPath_ = options_.devicePath;
    } else {
        // The far end is opened and held here so the line stays open between clients. inotify
        // reports each client's close of it.
        fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];
        if (fd_ < 0 || ::grantpt(fd_) != 0 || ::unlockpt(fd_) != 0 || ::ptsname_r(fd_, name, sizeof name) != 0) {
            SetError(error, Errno("pseudo-terminal"));
            Close();
            return false;
        }
        portPath_ = name;
        farFd_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        closeWatch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // The far end is made raw so bytes pass unchanged. The controlling side becomes
        // nonblocking only after setup.
        if (farFd_ < 0 || closeWatch_ < 0 || !SerialLine::MakeRaw(farFd_) ||
            ::inotify_add_watch(closeWatch_, name, IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0 ||
            ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK) != 0) {
            SetError(error, Errno(portPath_));
            Close();
            return false;
        }
        if (!options_.comName.empty()) {
            const std::string dir = options_.comDir.empty() ? "." : options_.comDir;
            ::mkdir(dir.c_str(), 0755);
            const std::string link = dir + "/" + options_.comName;
            struct stat st
            {};
            // Only an old symlink is replaced. Any other file at that name makes symlink fail, and
            // Start returns false.
            if (::lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
                ::unlink(link.c_str());
            if (::symlink(portPath_.c_str(), link.c_str()) != 0) {
                SetError(error, Errno(link));
                Close();
                return false;
            }
            linkPath_ = link;
        }
    }
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void SerialEndpoint::Stop()
{
    if (!stop_.Valid())
        return;
    stop_.Raise();
    if (thread_.joinable())
        thread_.join();
    Close();
    running_ = false;
}

void SerialEndpoint::Close()
{
    // The link is removed only while it still points at this port, so a link that has since been
    // redirected elsewhere stays.
    if (!linkPath_.empty() && ReadLink(linkPath_) == portPath_)
        ::unlink(linkPath_.c_str());
    linkPath_.clear();
    // Each descriptor is reset to -1, so a later Close or Stop closes nothing twice.
    for (int* fd : {&closeWatch_, &farFd_, &fd_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

bool SerialEndpoint::LineMatches() const
{
    // A device we were given has our settings: we set them ourselves.
    if (farFd_ < 0)
        return true;
    return SerialLine::PseudoTerminalShows(fd_, options_.line);
}

void SerialEndpoint::Handle(uint8_t unit, const std::vector<uint8_t>& pdu, ReplyWriter& writer)
{
    const Transport transport = options_.framing == Framing::Ascii ? Transport::Ascii : Transport::Rtu;
    // A broadcast reaches every device for its effects, but all replies are dropped.
    if (unit == 0) {
        for (const auto& device : devices_)
            device->Process(unit, pdu, transport);
        return;
    }
    const auto it = std::find_if(devices_.begin(), devices_.end(), [unit](const auto& d) { return d->Unit() == unit; });
    if (it == devices_.end())
        return;
    const auto reply = (*it)->Process(unit, pdu, transport);
    if (!reply)
        return;
    const bool broken = reply->faults.brokenChecksum;
    // Send's result is ignored: a reply lost to a stop or a write error is not retried.
    writer.Send(options_.framing == Framing::Ascii ? AsciiFraming::Encode(unit, reply->pdu, broken)
                                                   : RtuFraming::Encode(unit, reply->pdu, broken),
                reply->faults);
    // Connections are dropped only after the reply is out, so the master sees the answer to a
    // reboot first.
    if (reply->dropConnections)
        (*it)->DropConnections();
}

void SerialEndpoint::Run()
{
    RtuFraming rtu;
    AsciiFraming ascii;
    ReplyWriter writer(fd_, false, stop_);
    const bool isAscii = options_.framing == Framing::Ascii;
    const int gap = GapMs(options_.line);
    for (;;) {
        pollfd p[3] = {{fd_, POLLIN, 0}, {stop_.Fd(), POLLIN, 0}, {closeWatch_, POLLIN, 0}};
        // Only RTU with bytes buffered needs a timeout, since a quiet gap ends the frame.
        // Otherwise poll waits indefinitely.
        const int n = ::poll(p, closeWatch_ >= 0 ? 3 : 2, !isAscii && rtu.Pending() ? gap : -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (p[1].revents & POLLIN)
            break;
        if (closeWatch_ >= 0 && (p[2].revents & POLLIN)) {
            char events[4096];
            while (::read(closeWatch_, events, sizeof events) > 0) {}
            // Clears any exclusive-open flag a closing client left on the far end, which outlives
            // the client because farFd_ stays open. This lets the next client open the port.
            SerialLine::ClearExclusive(farFd_);
        }
        if (n == 0) {
            // The timeout means the line went quiet, so whatever is buffered is judged as one
            // complete frame.
            while (auto request = rtu.Take(true))
                Handle(request->unit, request->pdu, writer);
            continue;
        }
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        uint8_t block[512];
        const ssize_t got = ::read(fd_, block, sizeof block);
        if (got <= 0) {
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            // No one on the line (or a line error): wait instead of spinning.
            if (stop_.SleepFor(std::chrono::milliseconds(20)))
                break;
            continue;
        }
        // Bytes arriving while the client's settings differ are discarded together with any
        // partial frame.
        if (!LineMatches()) {
            rtu.Reset();
            ascii.Reset();
            continue;
        }
        if (isAscii) {
            ascii.Feed({block, static_cast<std::size_t>(got)});
            while (auto request = ascii.Take())
                Handle(request->unit, request->pdu, writer);
        } else {
            rtu.Feed({block, static_cast<std::size_t>(got)});
            while (auto request = rtu.Take(false))
                Handle(request->unit, request->pdu, writer);
        }
    }
}

}  // namespace tk3x0sim
