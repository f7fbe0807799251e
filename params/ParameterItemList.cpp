/*
 * List row. The '|'-separated list is split into entries once, and every use parses an entry again
 * with ParseEntry. The value is an entry's number and valueText is that entry's text. The list
 * editor shows one caption per entry, and its choice is matched back by text when the edit ends.
 */
#include "params/ParameterItemList.h"

#include "params/EditorHost.h"
#include "params/ParameterText.h"
#include "params/TextSurface.h"

#include <algorithm>
#include <optional>

using ParameterText::ListEntry;
using ParameterText::ParseEntry;

CParameterItemList::CParameterItemList(const QString& name, const QString& list, int32_t value,
                                       const QString& description, RegisterDescriptor* descriptor)
    : CParameterItem(name, description, CParameterValue::FromInt(value), descriptor),
      entries(ParameterText::SplitList(list))
{
    valueText = CParameterItemList::GetValueText();
}

CParameterItemList::~CParameterItemList() = default;

bool CParameterItemList::SetValue(CParameterValue newValue)
{
    if (!newValue.IsInt())
        return false;
    // Every matching entry is applied, so of two entries with one value the
    // later one's text stays.
    for (const QString& entry : entries) {
        const std::optional<ListEntry> parsed = ParseEntry(entry);
        if (parsed && parsed->value == newValue.ToInt()) {
            value = newValue;
            valueText = parsed->text;
        }
    }
    return true;
}

void CParameterItemList::ForwardMouseWheel(QWheelEvent& event)
{
    // Wheel events matter only while the list editor is open; otherwise they are dropped.
    if (editor)
        editor->ForwardWheel(event);
}

void CParameterItemList::BeginEdit(int32_t valueOffset, CEditorHost& grid)
{
    GridRect cell = ValueCell(valueOffset);
    // Example: ten entries and a row 20 pixels high give a drop-down 120 pixels tall; three
    // entries give 60.
    const int32_t rows = std::min<int32_t>(int32_t(entries.size()), maxVisibleEntries);
    cell.bottom = cell.top + rect.Height() * rows;
    std::unique_ptr<CInplaceListEditor> opened = grid.OpenListEditor(cell, EditorItems(), SelectedEntry());
    flags |= ROW_EDITING;
    editor = std::move(opened);
}

void CParameterItemList::EndEdit()
{
    // See CParameterItemLine::EndEdit for why the editor leaves the field first.
    if (std::unique_ptr<CInplaceListEditor> closing = std::move(editor)) {
        const int selected = closing->SelectedIndex();
        // A negative index means nothing is selected, which keeps the old value.
        if (selected >= 0) {
            const QString chosen = closing->ItemText(selected);
            for (const QString& entry : entries) {
                const std::optional<ListEntry> parsed = ParseEntry(entry);
                // Matching is by text, so when two entries show the same text the last one's
                // number is taken; an entry without '=' shows its raw text but never matches.
                if (parsed && parsed->text == chosen) {
                    value.SetInt(parsed->value);
                    valueText = parsed->text;
                }
            }
        }
        closing.reset();
    }
    flags &= ~ROW_EDITING;
}

void CParameterItemList::DrawValue(CTextSurface& dc, const GridRect& cell) const
{
    dc.DrawLine(cell, valueText, CTextSurface::Align::Centre);
}

QString CParameterItemList::GetValueText() const
{
    const int index = SelectedEntry();
    // SelectedEntry returns only indices whose entry parsed, so the optional here always holds a
    // value.
    return index < 0 ? QString() : ParseEntry(entries.at(index))->text;
}

QString CParameterItemList::HelpText() const
{
    QStringList texts;
    for (const QString& entry : entries)
        texts.append(ParameterText::EntryCaption(entry).trimmed());
    return QStringLiteral("[") + texts.join(QStringLiteral(", ")) + QStringLiteral("]\n") + description;
}

QStringList CParameterItemList::EditorItems() const
{
    QStringList items;
    for (const QString& entry : entries)
        items.append(ParameterText::EntryCaption(entry));
    return items;
}

int CParameterItemList::SelectedEntry() const
{
    if (!value.IsInt())
        return -1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const std::optional<ListEntry> parsed = ParseEntry(entries.at(i));
        // Example: entries '1=On', '0=Off' and value 0 give index 1.
        if (parsed && parsed->value == value.ToInt())
            return int(i);
    }
    return -1;
}
