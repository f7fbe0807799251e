/*
 * Implements the base grid row, which serves as a group header and as the fallback behaviour of
 * the parameter rows. It draws only its name and help text, and it edits by merely setting
 * ROW_EDITING. It owns child rows that it can search, disable and destroy. Comparing value with
 * storedValue tells whether a row changed since StoreValue last ran.
 */
#include "params/ParameterItem.h"

#include "params/TextSurface.h"

CParameterItem::CParameterItem(const QString& name, const QString& description, const CParameterValue& value,
                               RegisterDescriptor* descriptor)
    : name(name), description(description), value(value), storedValue(value), descriptor(descriptor)
{
    // Inside a constructor this call binds to this class, so valueText starts empty; each derived
    // constructor sets it again with its own text.
    valueText = CParameterItem::GetValueText();
}

CParameterItem::CParameterItem(const QString& groupName)
    : CParameterItem(groupName, QString(), CParameterValue::GroupMarker(), nullptr)
{}

CParameterItem::~CParameterItem() = default;

bool CParameterItem::SetValue(CParameterValue newValue)
{
    value = std::move(newValue);
    return true;
}

void CParameterItem::ForwardMouseWheel(QWheelEvent&) {}

void CParameterItem::BeginEdit(int32_t, CEditorHost&)
{
    flags |= ROW_EDITING;
}

void CParameterItem::EndEdit()
{
    flags &= ~ROW_EDITING;
}

void CParameterItem::OnEditUpdate() {}

void CParameterItem::OnSelChange() {}

void CParameterItem::DrawName(CTextSurface& dc, const GridRect& cell) const
{
    dc.DrawLine(cell, name, CTextSurface::Align::Left);
}

void CParameterItem::DrawValue(CTextSurface&, const GridRect&) const {}

void CParameterItem::DrawDescription(CTextSurface& dc, const GridRect& area) const
{
    dc.DrawWrapped(area, HelpText());
}

QString CParameterItem::GetValueText() const
{
    return QString();
}

QString CParameterItem::HelpText() const
{
    return description;
}

void CParameterItem::StoreValue()
{
    storedValue = value;
}

CParameterItem* CParameterItem::FindChild(const QString& childName) const
{
    for (const std::unique_ptr<CParameterItem>& child : children) {
        if (child->name == childName)
            return child.get();
    }
    return nullptr;
}

void CParameterItem::DisableChild(size_t index)
{
    // Out-of-range indices are ignored.
    if (index < children.size())
        children[index]->flags |= ROW_DISABLED;
}

void CParameterItem::DisableAllChildren()
{
    for (std::unique_ptr<CParameterItem>& child : children)
        child->flags |= ROW_DISABLED;
}

void CParameterItem::DeleteChildren()
{
    // Taken out first, so that nothing reached while an editor closes can walk
    // into half-destroyed rows.
    std::vector<std::unique_ptr<CParameterItem>> doomed = std::move(children);
    // A moved-from vector is valid but unspecified, so it is emptied explicitly.
    children.clear();
    for (std::unique_ptr<CParameterItem>& child : doomed) {
        // Commits any open editor before the row is destroyed.
        child->EndEdit();
        child.reset();
    }
}

GridRect CParameterItem::ValueCell(int32_t valueOffset) const
{
    // Example: rect.left 10 and valueOffset 120 give a cell starting at 130, with rect's top,
    // bottom and right.
    GridRect cell = rect;
    cell.left += valueOffset;
    return cell;
}
