#pragma once

#include "params/EditorHost.h"
#include "params/ParameterValue.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class CParameterItem;

// What the number and password rows share about their single-line editor
// and their value checks.
namespace LineEditing {
using Filter = std::function<bool(QString&)>;

// Opens the editor over the row's value cell, showing the row's value text.
void Open(CParameterItem& row, std::unique_ptr<CInplaceLineEditor>& editor, int32_t valueOffset, CEditorHost& grid,
          CEditorHost::EditorFont font);

// Stores what convert makes of the editor's text and closes the editor. The
// editor leaves the field before anything else, so that a commit re-entered
// while it closes finds nothing left to commit and only ends the edit.
void Commit(CParameterItem& row, std::unique_ptr<CInplaceLineEditor>& editor,
            const std::function<CParameterValue(const QString&)>& convert);

// Applies filter to the editor's text and puts the result back when the
// filter removed something; nothing when no editor is open.
void Refilter(CInplaceLineEditor* editor, const Filter& filter);

// Takes an integer within min ... max; anything else leaves the row alone.
bool SetInRange(CParameterItem& row, const CParameterValue& offered, int32_t min, int32_t max);
}  // namespace LineEditing
