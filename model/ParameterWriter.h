#pragma once

#include "link/DeviceFacts.h"
#include "model/ParameterTransfer.h"

typedef struct ConnectionHandle ConnectionHandle;

// Sends the changed, enabled rows of the grid to the connected device, one
// transaction per register, makes the device store them and locks it again.
// A changed device password is taken over into the program's settings.
class ParameterWriter
{
public:
    explicit ParameterWriter(const ParameterTransferContext& context);

    void WriteParametersToDevice();

private:
    // The row's result: negative when a transaction failed (with the
    // device's exception code in *exception), otherwise 0 or more.
    int32_t WriteRow(DeviceLinkState& link, const CParameterItem& row, uint32_t* exception);
    // The eight characters to the password registers from address, each
    // followed by the same character to the password entry.
    static int32_t WriteText(ConnectionHandle* handle, uint32_t unit, uint8_t address,
                             const uint16_t (&characters)[DeviceFacts::kPasswordLength]);
    void TakeOverPassword(const QString& text);

    const ParameterTransferContext& context_;
};
