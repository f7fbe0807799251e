/*
 * Reads the registers behind every described row from the online device with Modbus function 03
 * and puts the values into the rows. ReadParametersFromDevice gets the online link from a
 * ParameterTransfer and calls ReadRow for each row. ReadRow picks a register count by kind, runs
 * one transaction, decodes the result and sets the value. StoreValue follows only when commit is
 * 1, so read values then show as unchanged. A failure is reported through transfer and skips only
 * its own row.
 */
#include "model/ParameterReader.h"

#include "app/AppSettings.h"
#include "link/DeviceCodePage.h"
#include "link/DeviceFacts.h"
#include "link/DeviceLink.h"
#include "link/DeviceLinkState.h"
#include "modbus/mbus.h"
#include "model/ModelSelector.h"
#include "model/RegisterDescriptor.h"
#include "params/ParameterItemInt.h"

ParameterReader::ParameterReader(const ParameterTransferContext& context) : context_(context) {}

// Words read as unsigned only for integer rows with min at least 0 and max above INT16_MAX.
// Example: a 1 to 65534 row reads 65534 from 65534, while a -500 row reads 65036 as -500.
int32_t ParameterReader::WordValue(const CParameterItem& row, uint16_t reg)
{
    const auto* integer = dynamic_cast<const CParameterItemInt*>(&row);
    if (integer && integer->min >= 0 && integer->max > INT16_MAX)
        return reg;
    return int16_t(reg);
}

void ParameterReader::ReadParametersFromDevice(int commit)
{
    ParameterTransfer transfer(context_);
    const std::shared_ptr<DeviceLinkState> link = transfer.OnlineDevice();
    if (!link)
        return;
    for (const auto& group : context_.groups) {
        if (!group)
            continue;
        for (const auto& row : group->children) {
            if (row && row->descriptor)
                ReadRow(*link, *row, commit == 1, transfer);
        }
    }
}

void ParameterReader::ReadRow(DeviceLinkState& link, CParameterItem& row, bool commit, ParameterTransfer& transfer)
{
    const RegisterDescriptor& descriptor = *row.descriptor;
    uint32_t count = 0;
    switch (descriptor.kind) {
    case REG_WORD:
        count = 1;
        break;
    case REG_DWORD:
        count = 2;
        break;
    case REG_TEXT8:
        count = DeviceFacts::kPasswordLength;
        break;
    default:
        return;
    }

    // The buffer is sized to the register capacity and zeroed, so unread entries stay 0.
    uint16_t registers[DeviceFacts::kRegisterCapacity] = {};
    uint32_t exception = 0;
    const uint32_t unit = context_.settings.deviceAddress;
    const uint32_t address = descriptor.address;
    const int32_t result = context_.link.Transact(link, [&](ConnectionHandle* handle) {
        const int32_t r = Mbus_Read03(handle, unit, address, count, registers, DeviceFacts::kRegisterCapacity,
                                      DeviceFacts::kTimeoutMs, DeviceFacts::kAttempts);
        // The device exception is fetched inside the same transaction, and only when the read
        // failed.
        if (r < 0)
            Mbus_GetDeviceError(handle, &exception);
        return r;
    });
    if (result < 0) {
        transfer.Warn("MSG_DEV_READ_VAL_ERR", row.name, result, ParameterTransfer::ShownException(result, exception),
                      unsigned(descriptor.address));
        return;
    }
    // A read that returns fewer registers than asked changes nothing and warns nothing.
    if (uint32_t(result) != count)
        return;

    if (descriptor.kind == REG_TEXT8) {
        TakeText(row, registers, commit, transfer);
        return;
    }
    const int32_t value = descriptor.kind == REG_WORD ? WordValue(row, registers[0])
                                                      : int32_t(uint32_t(registers[0]) * 65536u + registers[1]);
    if (row.SetValue(CParameterValue::FromInt(value))) {
        if (commit)
            row.StoreValue();
    } else {
        transfer.Warn("MSG_VALUE_INT_ERROR_SKIP", value, row.name);
    }
}

void ParameterReader::TakeText(CParameterItem& row, const uint16_t* registers, bool commit, ParameterTransfer& transfer)
{
    // A protected device does not give its password away; the row shows the
    // one the program unlocks it with.
    if (ProtectionOn(transfer)) {
        row.SetValue(CParameterValue::FromText(context_.settings.password));
        if (commit)
            row.StoreValue();
        return;
    }
    QByteArray bytes;
    // Only the low byte of each register is used, up to the first zero byte or the password
    // length.
    for (int k = 0; k < DeviceFacts::kPasswordLength && (registers[k] & 0xFF) != 0; ++k)
        bytes.append(char(registers[k] & 0xFF));
    const QString text = DeviceCodePage::ToText(bytes);
    if (row.SetValue(CParameterValue::FromText(text))) {
        if (commit)
            row.StoreValue();
    } else {
        transfer.Warn("MSG_VALUE_STR_ERR_SKIP", text, row.name);
    }
}

bool ParameterReader::ProtectionOn(ParameterTransfer& transfer) const
{
    // Any entry other than 1 uses the TK-310 keys; the device counts as protected only when its
    // protection row holds the integer 1.
    const bool tk320 = context_.selector.SelectedEntry() == 1;
    const CParameterItem* protection = transfer.FindRow(transfer.Text(tk320 ? "TK320_MBUS_TITLE" : "TK310_MBUS_TITLE"),
                                                        transfer.Text(tk320 ? "TK320_MBUS_PWD_N" : "TK310_MBUS_PWD_N"));
    return protection && protection->value.IsInt() && protection->value.ToInt() == 1;
}
