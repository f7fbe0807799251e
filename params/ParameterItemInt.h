#pragma once

#include "params/ParameterItemLine.h"

// A whole number within min ... max (both inclusive).
class CParameterItemInt : public CParameterItemLine
{
public:
    // The value is taken as given, even outside the range.
    CParameterItemInt(const QString& name, int32_t min, int32_t max, int32_t value, const QString& description,
                      RegisterDescriptor* descriptor);
    ~CParameterItemInt() override;

    int32_t min;
    int32_t max;

    bool SetValue(CParameterValue newValue) override;
    QString GetValueText() const override;
    bool Filter(QString& text) const override;

    QString HelpText() const override;
    // What a commit of the typed text stores.
    int32_t ValueFromText(QString text) const;

protected:
    CParameterValue CommittedValue(const QString& typed) const override;
};
