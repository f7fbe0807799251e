#pragma once

#include "params/EditorHost.h"
#include "params/InplaceLineEditor.h"
#include "params/ParameterItem.h"

// A row edited in a single-line edit box over its value cell: the number
// and password rows. Each keeps only its filter and its conversions.
class CParameterItemLine : public CParameterItem
{
public:
    // An editor still open is destroyed without being committed.
    ~CParameterItemLine() override;

    std::unique_ptr<CInplaceLineEditor> editor;

    void BeginEdit(int32_t valueOffset, CEditorHost& grid) override;
    // The editor leaves the field before anything else, so that a commit
    // re-entered while it closes finds nothing left to commit and only ends
    // the edit.
    void EndEdit() override;
    // Filters the typed text and puts it back when the filter removed something.
    void OnEditUpdate() override;
    // The value text, centred.
    void DrawValue(CTextSurface& dc, const GridRect& cell) const override;

    // Removes from text what may not be typed; true when anything went.
    virtual bool Filter(QString& text) const = 0;

protected:
    CParameterItemLine(const QString& name, const QString& description, const CParameterValue& value,
                       RegisterDescriptor* descriptor, CEditorHost::EditorFont editorFont);

    // What a commit of the typed text stores.
    virtual CParameterValue CommittedValue(const QString& typed) const = 0;

    // For the number rows: takes an integer within min ... max; anything
    // else leaves the row alone.
    bool SetInRange(const CParameterValue& offered, int32_t min, int32_t max);

private:
    const CEditorHost::EditorFont editorFont;
};
