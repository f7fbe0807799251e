#pragma once

#include "MainWindowFixture.h"

#include "link/DeviceLinkState.h"
#include "tests/link/SimulatedLink.h"
#include "ui/controls/CXLabel.h"

#include <functional>

// The main window with a simulated device on loopback TCP (or a
// pseudo-terminal) that it connects to through its own link.
class DeviceWindowFixture : public MainWindowFixture
{
public:
    using Setup = std::function<void(tk3x0sim::Device&)>;

    // Starts the device, sets it up and opens the window pointed at it.
    bool Start(uint16_t model, uint16_t version = 20, const Setup& setup = {},
               const std::string& languageName = "english", linktest::Wire wire = linktest::Wire::Tcp)
    {
        device = std::make_unique<linktest::SimulatedLink>(wire, model, version);
        if (!device->Started())
            return false;
        if (setup)
            setup(device->Device());
        settings = device->Settings();
        return Open(languageName);
    }

    // Connects and waits until the state label says so.
    bool ConnectAndWait(std::chrono::milliseconds limit = std::chrono::seconds(1))
    {
        window->ConnectDevice();
        return linktest::WaitUntil([this] { return Ui().stateLabel->value == ConnectedText(); }, limit);
    }

    QString ConnectedText() const
    {
        return Text("MAIN_STATUS_CONNECTED").replace("%u", QString::number(device->Device().ReadRegister(1)));
    }

    std::unique_ptr<linktest::SimulatedLink> device;
};
