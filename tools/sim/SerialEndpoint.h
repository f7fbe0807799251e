#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/sim/Device.h"
#include "tools/sim/LineSettings.h"
#include "tools/sim/WakeEvent.h"

namespace tk3x0sim {

class ReplyWriter;

struct SerialOptions
{
    std::string devicePath;  // serial device to answer on; empty: make a pseudo-terminal
    std::string comDir;      // pseudo-terminal: folder of the "COMn" link (what MBUS_COM_DIR names)
    std::string comName;     // pseudo-terminal: link name such as "COM3"; empty: no link
    LineSettings line;
    Framing framing = Framing::Rtu;
};

// Modbus RTU or ASCII on one serial line for one or more devices (a bus,
// told apart by unit id; unit 0 is a broadcast nobody answers). On a
// pseudo-terminal it answers only while the other side has set the line to
// its own settings, as a device on a wire would, as far as a pseudo-terminal
// shows them (see SerialLine::PseudoTerminalShows); bytes that arrive on a
// mismatched line are noise.
class SerialEndpoint
{
public:
    SerialEndpoint();
    ~SerialEndpoint();
    SerialEndpoint(const SerialEndpoint&) = delete;
    SerialEndpoint& operator=(const SerialEndpoint&) = delete;

    bool AddDevice(std::shared_ptr<Device> device);  // before Start; unit ids differ
    bool Start(const SerialOptions& options, std::string* error = nullptr);
    void Stop();

    // The path a client opens: the pseudo-terminal's far end or the device.
    const std::string& PortPath() const { return portPath_; }
    // The "COMn" link, empty when none was asked for.
    const std::string& LinkPath() const { return linkPath_; }

private:
    void Run();
    bool LineMatches() const;
    void Handle(uint8_t unit, const std::vector<uint8_t>& pdu, ReplyWriter& writer);
    void Close();

    std::vector<std::shared_ptr<Device>> devices_;
    SerialOptions options_;
    WakeEvent stop_;
    int fd_ = -1;          // the line we read and write (pseudo-terminal: the controlling side)
    int farFd_ = -1;       // pseudo-terminal: the far end, kept open so the line survives clients
    int closeWatch_ = -1;  // pseudo-terminal: inotify of clients closing the far end
    std::string portPath_;
    std::string linkPath_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace tk3x0sim
