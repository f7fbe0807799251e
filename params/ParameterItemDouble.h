#pragma once

#include "params/InplaceLineEditor.h"
#include "params/ParameterItem.h"

// A fixed-point number held as an integer scaled by 10^decimals; the scaled
// integer is also what the device register holds.
class CParameterItemDouble : public CParameterItem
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
    std::unique_ptr<CInplaceLineEditor> editor;

    bool SetValue(CParameterValue newValue) override;
    void BeginEdit(int32_t valueOffset, CEditorHost& grid) override;
    void EndEdit() override;
    void OnEditUpdate() override;
    void DrawValue(CTextSurface& dc, const GridRect& cell) const override;
    QString GetValueText() const override;

    QString HelpText() const override;
    // What a commit of the typed text stores (scaled).
    int32_t ValueFromText(QString text) const;

    // 10^decimals fits 32 bits up to nine decimals; more are taken as nine.
    static constexpr int32_t maxDecimals = 9;
};
