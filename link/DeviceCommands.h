#pragma once

#include "link/DeviceFacts.h"

#include <QString>

#include <cstdint>

class AppSettings;
class DeviceLink;

// The device's commands, each a short fixed sequence of transactions on the
// running link's connection, for the main window's handlers. Results: 1
// success, 0 failure (IsPasswordRequired: 0 only when the device surely asks
// for no password). Nothing is sent while no connection is open.
class DeviceCommands
{
public:
    // Codes of the command register.
    static constexpr uint16_t kRelayOn = 0x37B6;
    static constexpr uint16_t kRelayOff = 0x37B7;
    static constexpr uint16_t kRelayPulse = 0x37B8;
    static constexpr uint16_t kReboot = 0xA4F4;
    static constexpr uint16_t kResetSettings = 0xA2C8;
    static constexpr uint16_t kResetCounter = 0xF225;
    static constexpr uint16_t kStoreParameters = 0x472C;

    DeviceCommands(DeviceLink& link, const AppSettings& settings);

    int IsPasswordRequired();
    // Sends the password when the device asks for one; the empty text locks
    // a protected device again.
    int UnlockDevice(const QString& password);
    int SwitchRelay(int on);
    int PulseRelay();
    int RebootDevice();
    int ResetDeviceSettings();
    int ResetCounter();
    int PresetCounter(uint32_t value);

    // The eight password-entry registers for a text: one character each,
    // sign-extended from its byte, zeros after the last.
    static void PasswordRegisters(const QString& text, uint16_t (&registers)[DeviceFacts::kPasswordLength]);

private:
    bool Connected() const;
    // body(handle, unit) on the running link's connection, waited for the
    // way the link's owner waits for the device. Only while Connected().
    template <typename Body>
    int32_t Transact(Body&& body);
    int Command(uint16_t code);

    DeviceLink& link_;
    const AppSettings& settings_;
};
