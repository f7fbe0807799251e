#pragma once

#include "SimulatedLink.h"

#include "RecordingMessages.h"
#include "app/CLanguage.h"
#include "link/DeviceLink.h"
#include "link/DeviceLinkState.h"

namespace linktest {

// A link connected to a simulated device and online.
class OnlineLink
{
public:
    explicit OnlineLink(Wire wire = Wire::Tcp, uint16_t model = tk3x0sim::ConfigTable::kTk310, LinkTiming timing = {})
        : device(wire, model), settings(device.Settings()), link(settings, timer, messages, language, timing)
    {
        EnsureApplication();
    }

    // Starts the link; false when the simulator or the link did not come up.
    bool Connect()
    {
        if (!device.Started())
            return false;
        link.ConnectDevice();
        return WaitUntil([&] { return link.linkState->IsOnline(); }, std::chrono::seconds(2));
    }

    // The requests the device got apart from the worker's polling: writes
    // and reads of the protection register.
    std::vector<tk3x0sim::RecordedRequest> CommandRequests() const
    {
        std::vector<tk3x0sim::RecordedRequest> commands;
        for (const auto& r : device.Requests())
            if (r.function != 3 || r.address == 116)
                commands.push_back(r);
        return commands;
    }

    SimulatedLink device;
    AppSettings settings;
    RecordingTimer timer;
    RecordingMessages messages;
    CLanguage language;
    DeviceLink link;
};

inline tk3x0sim::RecordedRequest Read(uint16_t address, uint16_t count)
{
    return {SimulatedLink::kUnit, 3, address, count, tk3x0sim::Transport::Tcp};
}

inline tk3x0sim::RecordedRequest Write(uint16_t address, uint16_t value)
{
    return {SimulatedLink::kUnit, 6, address, value, tk3x0sim::Transport::Tcp};
}

}  // namespace linktest
