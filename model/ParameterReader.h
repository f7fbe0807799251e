#pragma once

#include "model/ParameterTransfer.h"

// Fills every register row of the grid with what the connected device holds,
// one transaction per row in grid order. Rows that cannot be read or refuse
// the value keep theirs; the user is told per row.
class ParameterReader
{
public:
    explicit ParameterReader(const ParameterTransferContext& context);

    // commit 1: rows that took a value also take it as stored, so they show
    // as unchanged.
    void ReadParametersFromDevice(int commit);

    // The number a one-register row gets: the register as a signed 16-bit
    // number, except for a row whose range lies above 32767 (the pulse
    // count), which gets it unsigned, as the writer sends it.
    static int32_t WordValue(const CParameterItem& row, uint16_t reg);

private:
    void ReadRow(DeviceLinkState& link, CParameterItem& row, bool commit, ParameterTransfer& transfer);
    void TakeText(CParameterItem& row, const uint16_t* registers, bool commit, ParameterTransfer& transfer);
    bool ProtectionOn(ParameterTransfer& transfer) const;

    const ParameterTransferContext& context_;
};
