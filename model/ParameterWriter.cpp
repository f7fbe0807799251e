/*
 * Writes the grid's changed rows to the device inside a ParameterTransfer frame. After the device
 * is found online and unlocked with the stored password, each enabled, changed row with a word,
 * double-word or text descriptor goes through WriteRow. The store command follows, and the device
 * is locked again with an empty password. A row whose write succeeds is stored, so it no longer
 * shows as changed; a failed row keeps its value and is reported. A successful text write also
 * becomes the program's password.
 */
#include "model/ParameterWriter.h"

#include "app/AppSettings.h"
#include "link/DeviceCommands.h"
#include "link/DeviceFacts.h"
#include "link/DeviceLink.h"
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
    // Only a result of exactly 1 counts as unlocked; anything else stops before any row is sent.
    if (commands.UnlockDevice(context_.settings.password) != 1) {
        transfer.Warn("MSG_DEV_PASSW_ERR");
        return;
    }

    for (const auto& group : context_.groups) {
        if (!group)
            continue;
        for (const auto& row : group->children) {
            // Rows without a descriptor, and rows of another kind below, are skipped without a
            // message.
            if (!row || (row->flags & CParameterItem::ROW_DISABLED) || !row->IsChanged() || !row->descriptor)
                continue;
            const uint32_t kind = row->descriptor->kind;
            if (kind != REG_WORD && kind != REG_DWORD && kind != REG_TEXT8)
                continue;
            uint32_t exception = 0;
            const int32_t result = WriteRow(*link, *row, &exception);
            // Only negative results are failures; a result of 0 also stores the row.
            if (result < 0) {
                transfer.Warn("MSG_DEV_WRITE_VAL_ERR", row->name, result,
                              ParameterTransfer::ShownException(result, exception), unsigned(row->descriptor->address));
            } else {
                row->StoreValue();
            }
        }
    }

    // Sent whatever happened to the rows: what was written is to be kept.
    const uint32_t unit = context_.settings.deviceAddress;
    const int32_t saved = context_.link.Transact(*link, [&](ConnectionHandle* handle) {
        return Mbus_Write06(handle, unit, DeviceFacts::kCommandRegister, DeviceCommands::kStoreParameters,
                            DeviceFacts::kSaveTimeoutMs, DeviceFacts::kAttempts);
    });
    if (saved < 0)
        transfer.Warn("MSG_DEV_CMD_SAVE_ERR");
    // An empty password locks the device again; the result of this call is not checked.
    commands.UnlockDevice(QString());
}

int32_t ParameterWriter::WriteRow(DeviceLinkState& link, const CParameterItem& row, uint32_t* exception)
{
    // Everything the transaction needs is taken here, on the grid's thread.
    const uint32_t unit = context_.settings.deviceAddress;
    const uint8_t address = row.descriptor->address;
    const uint32_t kind = row.descriptor->kind;
    const bool text = kind == REG_TEXT8;
    // The value is cut to its low 32 bits, so -2 becomes 0xFFFFFFFE; a word row then sends only
    // the low 16 bits, 0xFFFE.
    const uint32_t value = text ? 0 : uint32_t(row.value.ToInt());
    const QString password = text ? row.value.ToText() : QString();
    uint16_t characters[DeviceFacts::kPasswordLength] = {};
    if (text)
        DeviceCommands::PasswordRegisters(password, characters);

    const int32_t result = context_.link.Transact(link, [&](ConnectionHandle* handle) {
        int32_t r = 0;
        switch (kind) {
        case REG_WORD:
            r = Mbus_Write06(handle, unit, address, uint16_t(value), DeviceFacts::kTimeoutMs, DeviceFacts::kAttempts);
            break;
        case REG_DWORD: {
            // High word first: 70000 (0x11170) goes out as {0x0001, 0x1170}.
            const uint16_t registers[2] = {uint16_t(value >> 16), uint16_t(value)};
            r = Mbus_MultiWrite06(handle, unit, address, 2, registers, DeviceFacts::kTimeoutMs, DeviceFacts::kAttempts);
            break;
        }
        default:
            r = WriteText(handle, unit, address, characters);
            break;
        }
        if (r < 0)
            Mbus_GetDeviceError(handle, exception);
        return r;
    });
    // The settings change only after a positive result and when the text differs from the stored
    // password.
    if (text && result > 0 && password != context_.settings.password)
        TakeOverPassword(password);
    return result;
}

int32_t ParameterWriter::WriteText(ConnectionHandle* handle, uint32_t unit, uint8_t address,
                                   const uint16_t (&characters)[DeviceFacts::kPasswordLength])
{
    int32_t result = 0;
    // The result is that of the last write made. A negative result at character k stops the loop
    // and leaves characters 0 to k-1 written. A non-negative result other than 1 skips that
    // character's entry write and moves on.
    for (uint16_t k = 0; k < DeviceFacts::kPasswordLength; ++k) {
        result =
            Mbus_Write06(handle, unit, address + k, characters[k], DeviceFacts::kTimeoutMs, DeviceFacts::kAttempts);
        // The entry follows the new password at once, so the device stays
        // unlocked for the rest of the write and the save command.
        if (result == 1)
            result = Mbus_Write06(handle, unit, DeviceFacts::kPasswordEntryRegister + k, characters[k],
                                  DeviceFacts::kTimeoutMs, DeviceFacts::kAttempts);
        if (result < 0)
            break;
    }
    return result;
}

void ParameterWriter::TakeOverPassword(const QString& text)
{
    // The password is cut to kPasswordLength characters, the length that was sent, then marked
    // modified and saved at once.
    context_.settings.password = text.left(DeviceFacts::kPasswordLength);
    context_.settings.modified = true;
    context_.settings.Save();
}
