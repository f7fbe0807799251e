/*
 * Adapts DeviceLink: online needs a running link, a link state and that state's own online report.
 */
#include "model/DeviceLinkStatusOfLink.h"

#include "link/DeviceLink.h"

bool DeviceLinkStatusOfLink::IsDeviceOnline() const
{
    return link_.linkRunning.load() == 1 && link_.linkState && link_.linkState->IsOnline();
}

uint16_t DeviceLinkStatusOfLink::DeviceModelId() const
{
    return link_.linkState ? link_.linkState->Snapshot().modelId : 0;
}
