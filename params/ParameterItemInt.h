#pragma once

#include "params/InplaceLineEditor.h"
#include "params/ParameterItem.h"

// A whole number within min ... max (both inclusive).
class CParameterItemInt : public CParameterItem
{
public:
    // The value is taken as given, even outside the range.
    CParameterItemInt(const QString& name, int32_t min, int32_t max, int32_t value, const QString& description,
                      RegisterDescriptor* descriptor);
    ~CParameterItemInt() override;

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
    // What a commit of the typed text stores.
    int32_t ValueFromText(QString text) const;
};
