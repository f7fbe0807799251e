/*
 * Sends the device's commands as Modbus transactions on the link's current connection. Each public
 * method first checks Connected() and then hands a lambda to Transact, which holds its own
 * reference to the link state, reads the unit address from the settings and lets the link run the
 * body the way the GUI thread waits for the device. A transaction counts as a success when its
 * result is above zero. UnlockDevice asks IsPasswordRequired first, so it can make two
 * transactions.
 */
#include "link/DeviceCommands.h"

#include "app/AppSettings.h"
#include "link/DeviceCodePage.h"
#include "link/DeviceLink.h"
#include "modbus/mbus.h"

DeviceCommands::DeviceCommands(DeviceLink& link, const AppSettings& settings) : link_(link), settings_(settings) {}

bool DeviceCommands::Connected() const
{
    // The flag alone is not enough: the worker may still be opening the connection, or the record
    // may already be gone.
    return link_.linkRunning.load() == 1 && link_.linkState && link_.linkState->HasConnection();
}

template <typename Body>
int32_t DeviceCommands::Transact(Body&& body)
{
    // Held for the transaction: a disconnect meanwhile must not free it.
    const std::shared_ptr<DeviceLinkState> state = link_.linkState;
    // Read at each transaction, so a change of the device address applies to the next command.
    const uint32_t unit = settings_.deviceAddress;
    return link_.Transact(*state, [&](ConnectionHandle* handle) { return body(handle, unit); });
}

int DeviceCommands::IsPasswordRequired()
{
    if (!Connected())
        return 1;
    uint16_t protection = 0;
    const int32_t result = Transact([&](ConnectionHandle* handle, uint32_t unit) {
        return Mbus_Read03(handle, unit, DeviceFacts::kProtectionRegister, 1, &protection, 1, DeviceFacts::kTimeoutMs,
                           DeviceFacts::kAttempts);
    });
    // A failed read counts as "password required": only a successful read of 0 gives 0.
    return result > 0 && protection == 0 ? 0 : 1;
}

void DeviceCommands::PasswordRegisters(const QString& text, uint16_t (&registers)[DeviceFacts::kPasswordLength])
{
    const QByteArray bytes = DeviceCodePage::FromText(text);
    for (uint16_t k = 0; k < DeviceFacts::kPasswordLength; ++k)
        registers[k] = k < bytes.size() ? uint16_t(int16_t(int8_t(bytes[k]))) : 0;
}

int DeviceCommands::UnlockDevice(const QString& password)
{
    if (!Connected())
        return 0;
    // An unprotected device gets no write; a failed check falls through to sending the password.
    if (IsPasswordRequired() == 0)
        return 1;
    uint16_t registers[DeviceFacts::kPasswordLength];
    PasswordRegisters(password, registers);
    const int32_t result = Transact([&](ConnectionHandle* handle, uint32_t unit) {
        return Mbus_MultiWrite06(handle, unit, DeviceFacts::kPasswordEntryRegister, DeviceFacts::kPasswordLength,
                                 registers, DeviceFacts::kTimeoutMs, DeviceFacts::kAttempts);
    });
    return result > 0 ? 1 : 0;
}

int DeviceCommands::Command(uint16_t code)
{
    if (!Connected())
        return 0;
    const int32_t result = Transact([&](ConnectionHandle* handle, uint32_t unit) {
        return Mbus_Write06(handle, unit, DeviceFacts::kCommandRegister, code, DeviceFacts::kTimeoutMs,
                            DeviceFacts::kAttempts);
    });
    return result > 0 ? 1 : 0;
}

int DeviceCommands::SwitchRelay(int on)
{
    // Any nonzero value switches the relay on.
    return Command(on != 0 ? kRelayOn : kRelayOff);
}

int DeviceCommands::PulseRelay()
{
    return Command(kRelayPulse);
}

int DeviceCommands::RebootDevice()
{
    return Command(kReboot);
}

int DeviceCommands::ResetDeviceSettings()
{
    return Command(kResetSettings);
}

int DeviceCommands::ResetCounter()
{
    return Command(kResetCounter);
}

int DeviceCommands::PresetCounter(uint32_t value)
{
    if (!Connected())
        return 0;
    // High half to register 4, low half to 5: 70 000 gives {1, 4464}.
    const uint16_t registers[2] = {uint16_t(value / 65536), uint16_t(value % 65536)};
    const int32_t result = Transact([&](ConnectionHandle* handle, uint32_t unit) {
        return Mbus_MultiWrite06(handle, unit, DeviceFacts::kCounterHighRegister, 2, registers, DeviceFacts::kTimeoutMs,
                                 DeviceFacts::kAttempts);
    });
    return result > 0 ? 1 : 0;
}
