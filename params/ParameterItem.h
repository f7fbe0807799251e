#pragma once

#include "params/GridRect.h"
#include "params/ParameterValue.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CEditorHost;
class CTextSurface;
class QWheelEvent;
// Where a parameter lives in the device; owned and defined by the catalogue.
struct RegisterDescriptor;

// One row of the parameter grid. A plain CParameterItem is a group header
// that owns its parameter rows; the derived classes are the parameter rows.
// Rows belong to the GUI thread.
class CParameterItem
{
public:
    static constexpr uint32_t ROW_SELECTED = 0x1;
    static constexpr uint32_t ROW_DISABLED = 0x2;
    static constexpr uint32_t ROW_EDITING = 0x8;

    CParameterItem(const QString& name, const QString& description, const CParameterValue& value,
                   RegisterDescriptor* descriptor);
    // A group header row: empty description, group marker, no descriptor.
    explicit CParameterItem(const QString& groupName);
    virtual ~CParameterItem();

    CParameterItem(const CParameterItem&) = delete;
    CParameterItem& operator=(const CParameterItem&) = delete;

    std::vector<std::unique_ptr<CParameterItem>> children;
    QString name;
    QString valueText;
    QString description;
    CParameterValue value;
    CParameterValue storedValue;
    RegisterDescriptor* descriptor = nullptr;
    uint32_t flags = 0;
    // As last painted by the grid; empty while the row is not visible.
    GridRect rect;

    // Changes the value from outside the grid; on refusal nothing changes.
    virtual bool SetValue(CParameterValue newValue);
    virtual void ForwardMouseWheel(QWheelEvent& event);
    // Opens the in-place editor over the value cell, which starts valueOffset
    // pixels right of rect.left.
    virtual void BeginEdit(int32_t valueOffset, CEditorHost& grid);
    // Commits and closes the editor. Safe to re-enter while the editor closes.
    virtual void EndEdit();
    // The editor's text changed.
    virtual void OnEditUpdate();
    // The list editor's selection changed.
    virtual void OnSelChange();
    virtual void DrawName(CTextSurface& dc, const GridRect& cell) const;
    virtual void DrawValue(CTextSurface& dc, const GridRect& cell) const;
    virtual void DrawDescription(CTextSurface& dc, const GridRect& area) const;
    virtual QString GetValueText() const;
    // What the help panel shows under the name.
    virtual QString HelpText() const;

    CParameterValue GetValue() const { return value; }
    bool IsChanged() const { return !(value == storedValue); }
    void StoreValue();
    CParameterItem* FindChild(const QString& childName) const;
    void DisableChild(size_t index);
    void DisableAllChildren();
    // Commits any open editor of a child, then destroys every child.
    void DeleteChildren();

    // The value cell of this row for an editor opened with valueOffset.
    GridRect ValueCell(int32_t valueOffset) const;
};
