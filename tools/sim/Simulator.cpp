/*
 * Builds one Device per configured unit id and puts the same devices behind a Modbus TCP server, a
 * serial endpoint, or both, as the options ask. Start brings up TCP first and serial second, and
 * Stop, which the destructor also runs, stops whichever transports exist. Endpoints, TcpPort and
 * SerialPortPath describe what was actually opened, so they mean something only after Start.
 */
#include "tools/sim/Simulator.h"

namespace tk3x0sim {

Simulator::Simulator(SimulatorOptions options) : options_(std::move(options))
{
    for (const uint8_t unit : options_.units) {
        DeviceOptions device = options_.device;
        device.unit = unit;
        // Several devices keep their configurations apart.
        if (!device.stateFile.empty() && options_.units.size() > 1)
            device.stateFile.append(".").append(std::to_string(unit));
        devices_.push_back(std::make_shared<Device>(device));
    }
}

Simulator::~Simulator()
{
    Stop();
}

bool Simulator::Start(std::string* error)
{
    if (options_.tcp) {
        tcp_ = std::make_unique<TcpServer>();
        for (const auto& device : devices_)
            tcp_->AddDevice(device);
        if (!tcp_->Start(options_.tcpAddress, options_.tcpPort, error)) {
            Stop();
            return false;
        }
    }
    if (options_.serial) {
        serial_ = std::make_unique<SerialEndpoint>();
        for (const auto& device : devices_)
            serial_->AddDevice(device);
        if (!serial_->Start(options_.serialOptions, error)) {
            // A serial failure also stops the TCP server started above, so a failed Start leaves
            // nothing serving.
            Stop();
            return false;
        }
    }
    return true;
}

void Simulator::Stop()
{
    if (tcp_)
        tcp_->Stop();
    if (serial_)
        serial_->Stop();
}

std::vector<std::string> Simulator::Endpoints() const
{
    std::vector<std::string> lines;
    if (tcp_ && tcp_->Running())
        lines.push_back("Modbus TCP on " + options_.tcpAddress + ":" + std::to_string(tcp_->Port()));
    if (serial_) {
        const auto& serial = options_.serialOptions;
        std::string line = std::string(serial.framing == Framing::Ascii ? "Modbus ASCII" : "Modbus RTU") + " " +
                           serial.line.ToString() + " on " + serial_->PortPath();
        if (!serial_->LinkPath().empty())
            line += " (linked as " + serial_->LinkPath() + ")";
        lines.push_back(line);
    }
    return lines;
}

uint16_t Simulator::TcpPort() const
{
    return tcp_ && tcp_->Running() ? tcp_->Port() : 0;
}

std::string Simulator::SerialPortPath() const
{
    return serial_ ? serial_->PortPath() : std::string();
}

}  // namespace tk3x0sim
