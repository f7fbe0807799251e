#pragma once

#include <cstdint>

// What the catalogue build needs of the device link: whether a link runs and
// its device is online, and the model id that device reported.
class DeviceLinkStatus
{
public:
    virtual bool IsDeviceOnline() const = 0;
    // Meaningful only while IsDeviceOnline(): 27 TK-310, 28 TK-320.
    virtual uint16_t DeviceModelId() const = 0;

protected:
    ~DeviceLinkStatus() = default;
};
