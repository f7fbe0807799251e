/*
 * Copies the application settings into the worker's own connection profile.
 */
#include "link/LinkProfile.h"

#include "app/AppSettings.h"

LinkProfile LinkProfile::FromSettings(const AppSettings& settings)
{
    LinkProfile profile;
    profile.tcp = settings.portName == AppSettings::kTcpPortName;
    profile.portName = settings.portName.toStdWString();
    const uint32_t ip = settings.ipAddress;
    profile.ipText = std::to_wstring(ip >> 24) + L"." + std::to_wstring((ip >> 16) & 0xFF) + L"." +
                     std::to_wstring((ip >> 8) & 0xFF) + L"." + std::to_wstring(ip & 0xFF);
    profile.tcpPort = settings.tcpPort;
    // Protocol value 1 selects ASCII; every other value leaves RTU.
    profile.ascii = settings.protocol == 1;
    profile.speedIndex = settings.speedIndex;
    profile.framingIndex = settings.framingIndex;
    profile.deviceAddress = settings.deviceAddress;
    return profile;
}
