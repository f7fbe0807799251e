#pragma once

#include "params/ParameterItemLine.h"

// A fixed-point number held as an integer scaled by 10^decimals; the scaled
// integer is also what the device register holds.
class CParameterItemDouble : public CParameterItemLine
{
public:
    // The reals are scaled and truncated toward zero.
    CParameterItemDouble(const QString& name, int32_t decimals, const QString& description,
                         RegisterDescriptor* descriptor, double minReal, double maxReal, double valueReal);
    ~CParameterItemDouble() override;

    int32_t decimals;
    int32_t scale;
    int32_t min;
    int32_t max;

    bool SetValue(CParameterValue newValue) override;
    QString GetValueText() const override;
    bool Filter(QString& text) const override;

    QString HelpText() const override;
    // What a commit of the typed text stores (scaled).
    int32_t ValueFromText(QString text) const;

    // 10^decimals fits 32 bits up to nine decimals; more are taken as nine.
    static constexpr int32_t maxDecimals = 9;

protected:
    CParameterValue CommittedValue(const QString& typed) const override;
};
