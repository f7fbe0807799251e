#pragma once

#include "params/GridRect.h"
#include "params/InplaceLineEditor.h"
#include "params/InplaceListEditor.h"

#include <QStringList>

#include <memory>

// The grid as the rows see it when they open an editor: it creates the editor
// window over the given rectangle, gives it the editor font of the row's
// class, fills it and moves the keyboard focus to it.
class CEditorHost
{
public:
    // Each row class keeps its own editor font.
    enum class EditorFont { Int, Double, List, Password, Count };

    // Shows text with all of it selected.
    virtual std::unique_ptr<CInplaceLineEditor> OpenLineEditor(const GridRect& rect, EditorFont font,
                                                               const QString& text) = 0;
    // Items in the given order; selected is -1 for no selection.
    virtual std::unique_ptr<CInplaceListEditor> OpenListEditor(const GridRect& rect, const QStringList& items,
                                                               int selected) = 0;

protected:
    ~CEditorHost() = default;
};
