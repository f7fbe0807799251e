/*
 * Simulates a serial Modbus bus for the scanner: a pseudo-terminal whose slave end is linked as
 * COMn in a given folder. After Start, a thread reads what the scanner writes on the master end
 * and splits it into RTU or ASCII requests. It records each request with the line settings read
 * back from the terminal, then answers. Units added with AddDevice get a read reply carrying model
 * id and version, and any other unit gets an exception reply. While replies are held, the thread
 * blocks after recording each request until Release or ReleaseAll lets it through; the destructor
 * wakes both that wait and the poll before joining.
 */
#include "PtyBus.h"

// termios2 from the kernel: the only way to read an arbitrary speed.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "modbus/mbus.h"

namespace discovery_test {
namespace {

// 8 bytes: unit, function, two-byte address, two-byte count and two-byte CRC.
constexpr std::size_t kRtuRequestLength = 8;  // unit, function, address, count, CRC

// A known unit gets function 3, byte count 4, then the model and version, high byte first: model
// 27 and version 20 give 00 1B 00 14.
std::vector<uint8_t> ReplyPdu(uint8_t unit, const std::map<uint8_t, std::pair<uint16_t, uint16_t>>& devices)
{
    const auto it = devices.find(unit);
    if (it == devices.end())
        return {unit, 0x83, 0x0B};  // gateway target failed to respond: fails the probe at once
    const auto [model, version] = it->second;
    return {unit,
            0x03,
            4,
            static_cast<uint8_t>(model >> 8),
            static_cast<uint8_t>(model),
            static_cast<uint8_t>(version >> 8),
            static_cast<uint8_t>(version)};
}

// Two upper-case hex digits per byte: {0x01, 0xAB} gives "01AB".
std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string text;
    char pair[3];
    for (const uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        text += pair;
    }
    return text;
}

// Parses the two hex characters starting at at; the caller makes sure both exist.
uint8_t HexByte(const std::vector<uint8_t>& text, std::size_t at)
{
    return static_cast<uint8_t>(
        std::strtoul(std::string(text.begin() + at, text.begin() + at + 2).c_str(), nullptr, 16));
}

}  // namespace

PtyBus::PtyBus(const std::string& comDir, int comNumber)
{
    // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal.
    masterFd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (masterFd < 0 || ::grantpt(masterFd) != 0 || ::unlockpt(masterFd) != 0)
        throw std::runtime_error("no pseudo-terminal");
    const std::string slavePath = ::ptsname(masterFd);
    slaveFd = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    wakeFd = ::eventfd(0, EFD_CLOEXEC);
    // For comNumber 7 this is "<comDir>/COM7", the name the scanner opens through MBUS_COM_DIR.
    linkPath = comDir + "/COM" + std::to_string(comNumber);
    if (slaveFd < 0 || wakeFd < 0 || ::symlink(slavePath.c_str(), linkPath.c_str()) != 0)
        throw std::runtime_error("cannot link " + linkPath);
}

PtyBus::~PtyBus()
{
    {
        std::lock_guard lock(mutex);
        // Set under the lock, so a WaitForRelease waiting on changed sees it when notified.
        stopping = true;
    }
    changed.notify_all();
    const uint64_t one = 1;
    // The eventfd write wakes the poll in Run, which otherwise waits with no time-out.
    [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof one);
    // Joined before the descriptors close, so the thread never polls or writes on a closed one.
    if (thread.joinable())
        thread.join();
    ::unlink(linkPath.c_str());
    ::close(wakeFd);
    ::close(slaveFd);
    ::close(masterFd);
}

void PtyBus::AddDevice(uint8_t unit, uint16_t modelId, uint16_t version)
{
    // Takes no lock while Run reads devices on its thread, so devices are added before Start.
    devices[unit] = {modelId, version};
}

void PtyBus::Start()
{
    thread = std::thread([this] { Run(); });
}

void PtyBus::Release(std::size_t count)
{
    {
        std::lock_guard lock(mutex);
        // Each counted release lets one held request be answered.
        released += count;
    }
    changed.notify_all();
}

void PtyBus::ReleaseAll()
{
    {
        std::lock_guard lock(mutex);
        releaseAll = true;
    }
    changed.notify_all();
}

std::vector<PtyBus::Request> PtyBus::Requests() const
{
    std::lock_guard lock(mutex);
    return requests;
}

bool PtyBus::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(mutex);
    // With a predicate, wait_for returns the predicate's value at the end, so false means fewer
    // than count requests arrived within the limit.
    return changed.wait_for(lock, limit, [&] { return requests.size() >= count; });
}

PtyBus::Request PtyBus::WithLine(uint8_t unit, bool ascii) const
{
    Request request;
    request.unit = unit;
    request.ascii = ascii;
    // On the controlling side the terminal settings are the ones the
    // scanner chose for its end.
    termios2 tio{};
    // TCGETS2 reports c_ospeed as a plain number, so speeds such as 14400 read exactly. When the
    // ioctl fails, the line fields keep Request's defaults.
    if (::ioctl(masterFd, TCGETS2, &tio) == 0) {
        request.baud = tio.c_ospeed;
        request.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
        request.oddParity = (tio.c_cflag & PARODD) != 0;
    }
    return request;
}

bool PtyBus::TakeRequest(std::vector<uint8_t>& pending, uint8_t& unit, bool& ascii)
{
    // An RTU request to unit 58 also starts with ':'; its checksum tells.
    const bool rtu = pending.size() >= kRtuRequestLength &&
                     Mbus_Crc16(pending.data(), kRtuRequestLength - 2) ==
                         (pending[kRtuRequestLength - 2] | pending[kRtuRequestLength - 1] << 8);
    // Taken as RTU when the CRC checks out, or when eight bytes have arrived and the first is not
    // ':'. Each taken request is erased from pending, so the next one starts at index 0.
    if (rtu || (!pending.empty() && pending[0] != ':' && pending.size() >= kRtuRequestLength)) {
        ascii = false;
        unit = pending[0];
        pending.erase(pending.begin(), pending.begin() + kRtuRequestLength);
        return true;
    }
    if (pending.empty() || pending[0] != ':')
        return false;
    // ":UUFFAAAACCCCLL\r\n"
    for (std::size_t i = 1; i < pending.size(); ++i) {
        if (pending[i] == '\n') {
            ascii = true;
            // The unit is the two hex digits after ':'; a line too short to hold them gives unit
            // 0.
            unit = i >= 3 ? HexByte(pending, 1) : 0;
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return true;
        }
    }
    return false;
}

bool PtyBus::WaitForRelease()
{
    std::unique_lock lock(mutex);
    // Proceeds when stopping, when replies are not held, after ReleaseAll, or while a counted
    // release is left.
    changed.wait(lock, [&] { return stopping || !held || releaseAll || released > 0; });
    if (stopping)
        return false;
    // Uses up a release only while held and before ReleaseAll; otherwise nothing is counted.
    if (held && !releaseAll)
        --released;
    return true;
}

void PtyBus::Reply(uint8_t unit, bool ascii)
{
    std::vector<uint8_t> frame = ReplyPdu(unit, devices);
    std::string wire;
    if (ascii) {
        const std::string body = Hex(frame);
        // ':' and the PDU in hex, then the Mbus_Lrc8 of that hex text written as two hex digits,
        // then CR LF.
        wire = ":" + body + Hex({Mbus_Lrc8(body.c_str(), static_cast<uint32_t>(body.size()))}) + "\r\n";
    } else {
        // The CRC is appended low byte first.
        const uint16_t crc = Mbus_Crc16(frame.data(), static_cast<uint32_t>(frame.size()));
        frame.push_back(static_cast<uint8_t>(crc));
        frame.push_back(static_cast<uint8_t>(crc >> 8));
        wire.assign(frame.begin(), frame.end());
    }
    [[maybe_unused]] const auto written = ::write(masterFd, wire.data(), wire.size());
}

void PtyBus::Run()
{
    std::vector<uint8_t> pending;
    for (;;) {
        pollfd fds[2] = {{masterFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        // Ends the thread on a poll error or once the eventfd is readable, which happens only when
        // the destructor writes to it.
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            return;
        uint8_t block[256];
        const ssize_t got = ::read(masterFd, block, sizeof block);
        // An error or empty read just goes back to poll.
        if (got <= 0)
            continue;
        // Bytes accumulate across reads, since a request may arrive in pieces.
        pending.insert(pending.end(), block, block + got);
        uint8_t unit = 0;
        bool ascii = false;
        while (TakeRequest(pending, unit, ascii)) {
            {
                std::lock_guard lock(mutex);
                // Recorded before waiting, so held requests are already visible to Requests and
                // WaitForRequests.
                requests.push_back(WithLine(unit, ascii));
            }
            changed.notify_all();
            // The reply goes out only after a release; false means the bus is stopping, so the
            // thread ends without replying.
            if (!WaitForRelease())
                return;
            Reply(unit, ascii);
        }
    }
}

}  // namespace discovery_test
