#include "model/ParameterWriter.h"

#include "app/AppSettings.h"
#include "link/DeviceCommands.h"
#include "link/DeviceLinkState.h"
#include "modbus/mbus.h"
#include "model/RegisterDescriptor.h"
#include "params/ParameterItem.h"

ParameterWriter::ParameterWriter(const ParameterTransferContext& context) : context_(context) {}

void ParameterWriter::WriteParametersToDevice()
{
    ParameterTransfer transfer(context_);
    const std::shared_ptr<DeviceLinkState> link = transfer.OnlineDevice();
    if (!link)
        return;
    DeviceCommands commands(context_.link, context_.settings);
    if (commands.UnlockDevice(context_.settings.password) != 1) {
        transfer.Warn("MSG_DEV_PASSW_ERR");
        return;
    }

    for (const auto& group : context_.groups) {
        if (!group)
            continue;
        for (const auto& row : group->children) {
            if (!row || (row->flags & CParameterItem::ROW_DISABLED) || !row->IsChanged() || !row->descriptor)
                continue;
            const uint32_t kind = row->descriptor->kind;
            if (kind != REG_WORD && kind != REG_DWORD && kind != REG_TEXT8)
                continue;
            uint32_t exception = 0;
            const int32_t result = WriteRow(*link, *row, &exception);
            if (result < 0) {
                transfer.Warn("MSG_DEV_WRITE_VAL_ERR", row->name, result,
                              ParameterTransfer::ShownException(result, exception), unsigned(row->descriptor->address));
            } else {
                row->StoreValue();
            }
        }
    }

    // Sent whatever happened to the rows: what was written is to be kept.
    const int32_t saved = link->UseConnection([&](ConnectionHandle* handle) {
        return Mbus_Write06(handle, context_.settings.deviceAddress, DeviceCommands::kCommandRegister,
                            DeviceCommands::kStoreParameters, kSaveTimeout, ParameterTransfer::kAttempts);
    });
    if (saved < 0)
        transfer.Warn("MSG_DEV_CMD_SAVE_ERR");
    commands.UnlockDevice(QString());
}

int32_t ParameterWriter::WriteRow(DeviceLinkState& link, const CParameterItem& row, uint32_t* exception)
{
    const uint32_t unit = context_.settings.deviceAddress;
    const uint8_t address = row.descriptor->address;
    const uint32_t value = uint32_t(row.value.ToInt());
    return link.UseConnection([&](ConnectionHandle* handle) {
        int32_t result = 0;
        switch (row.descriptor->kind) {
        case REG_WORD:
            result = Mbus_Write06(handle, unit, address, uint16_t(value), ParameterTransfer::kTimeout,
                                  ParameterTransfer::kAttempts);
            break;
        case REG_DWORD: {
            const uint16_t registers[2] = {uint16_t(value >> 16), uint16_t(value)};
            result = Mbus_MultiWrite06(handle, unit, address, 2, registers, ParameterTransfer::kTimeout,
                                       ParameterTransfer::kAttempts);
            break;
        }
        default:
            result = WriteText(handle, row);
            break;
        }
        if (result < 0)
            Mbus_GetDeviceError(handle, exception);
        return result;
    });
}

int32_t ParameterWriter::WriteText(ConnectionHandle* handle, const CParameterItem& row)
{
    const uint32_t unit = context_.settings.deviceAddress;
    const QString text = row.value.ToText();
    uint16_t registers[DeviceCommands::kPasswordLength];
    DeviceCommands::PasswordRegisters(text, registers);
    int32_t result = 0;
    for (uint16_t k = 0; k < DeviceCommands::kPasswordLength; ++k) {
        result = Mbus_Write06(handle, unit, row.descriptor->address + k, registers[k], ParameterTransfer::kTimeout,
                              ParameterTransfer::kAttempts);
        // The entry follows the new password at once, so the device stays
        // unlocked for the rest of the write and the save command.
        if (result == 1)
            result = Mbus_Write06(handle, unit, DeviceCommands::kPasswordEntry + k, registers[k],
                                  ParameterTransfer::kTimeout, ParameterTransfer::kAttempts);
        if (result < 0)
            break;
    }
    if (result > 0 && text != context_.settings.password)
        TakeOverPassword(text);
    return result;
}

void ParameterWriter::TakeOverPassword(const QString& text)
{
    context_.settings.password = text.left(DeviceCommands::kPasswordLength);
    context_.settings.modified = true;
    context_.settings.Save();
}
