#pragma once

#include "params/InplaceLineEditor.h"
#include "params/ParameterItem.h"

// A short text of Latin letters and digits, shown masked in the grid and in
// clear text while edited.
class CParameterItemPassword : public CParameterItem
{
public:
    // The text is taken as given, unfiltered.
    CParameterItemPassword(const QString& name, const QString& value, int32_t maxLength, const QString& description,
                           RegisterDescriptor* descriptor);
    ~CParameterItemPassword() override;

    int32_t maxLength;
    std::unique_ptr<CInplaceLineEditor> editor;

    // Any text is accepted after filtering.
    bool SetValue(CParameterValue newValue) override;
    void BeginEdit(int32_t valueOffset, CEditorHost& grid) override;
    void EndEdit() override;
    void OnEditUpdate() override;
    void DrawValue(CTextSurface& dc, const GridRect& cell) const override;
    QString GetValueText() const override;

    bool Filter(QString& text) const;

    // Always eight bullets, so the cell tells nothing about the length.
    static const QString maskText;
};
