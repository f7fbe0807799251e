#pragma once

#include "model/DeviceLinkStatus.h"

class DeviceLink;

// The catalogue build's view of the running device link.
class DeviceLinkStatusOfLink : public DeviceLinkStatus
{
public:
    explicit DeviceLinkStatusOfLink(const DeviceLink& link) : link_(link) {}

    bool IsDeviceOnline() const override;
    uint16_t DeviceModelId() const override;

private:
    const DeviceLink& link_;
};
