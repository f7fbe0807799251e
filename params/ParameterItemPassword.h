#pragma once

#include "params/ParameterItemLine.h"

// A short text of Latin letters and digits, shown masked in the grid and in
// clear text while edited.
class CParameterItemPassword : public CParameterItemLine
{
public:
    // The text is taken as given, unfiltered.
    CParameterItemPassword(const QString& name, const QString& value, int32_t maxLength, const QString& description,
                           RegisterDescriptor* descriptor);
    ~CParameterItemPassword() override;

    int32_t maxLength;

    // Any text is accepted after filtering.
    bool SetValue(CParameterValue newValue) override;
    void DrawValue(CTextSurface& dc, const GridRect& cell) const override;
    QString GetValueText() const override;
    bool Filter(QString& text) const override;

    // Always eight bullets, so the cell tells nothing about the length.
    static const QString maskText;

protected:
    CParameterValue CommittedValue(const QString& typed) const override;
};
