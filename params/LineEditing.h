#pragma once

#include "params/InplaceLineEditor.h"

#include <QString>

#include <functional>

// What the number and password rows share about their single-line editor.
namespace LineEditing
{
// Applies filter to the editor's text and puts the result back when the
// filter removed something; nothing when no editor is open.
void Refilter(CInplaceLineEditor* editor, const std::function<bool(QString&)>& filter);

// The editor's text after filter.
QString FilteredText(const CInplaceLineEditor& editor, const std::function<bool(QString&)>& filter);
}
