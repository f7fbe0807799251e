#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/sim/Device.h"
#include "tools/sim/SerialEndpoint.h"
#include "tools/sim/TcpServer.h"

namespace tk3x0sim {

struct SimulatorOptions
{
    DeviceOptions device;           // model, version, state file, reboot time; unit see `units`
    std::vector<uint8_t> units{1};  // one device of the model per unit id
    bool tcp = false;
    std::string tcpAddress = "127.0.0.1";
    uint16_t tcpPort = 502;
    bool serial = false;
    SerialOptions serialOptions;
};

// The devices of one tk3x0-sim process and the transports that serve them.
class Simulator
{
public:
    explicit Simulator(SimulatorOptions options);
    ~Simulator();

    bool Start(std::string* error);
    void Stop();

    const SimulatorOptions& Options() const { return options_; }
    const std::vector<std::shared_ptr<Device>>& Devices() const { return devices_; }
    // Where clients reach the simulator, one line each.
    std::vector<std::string> Endpoints() const;
    // The TCP port served (0 when none), and the path of the serial port
    // clients open (empty when none).
    uint16_t TcpPort() const;
    std::string SerialPortPath() const;

private:
    SimulatorOptions options_;
    std::vector<std::shared_ptr<Device>> devices_;
    std::unique_ptr<TcpServer> tcp_;
    std::unique_ptr<SerialEndpoint> serial_;
};

}  // namespace tk3x0sim
