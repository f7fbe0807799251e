/*
 * Stands in for the window-opening editor host. Each Open call records its arguments in the one
 * FakeEditorLog the host owns, and returns a fake editor that holds a reference to that same log,
 * so text replacements and destruction land in the record the test reads. Ownership of the editor
 * passes to the caller through unique_ptr, while the host keeps a plain pointer to the newest
 * editor of each kind.
 */
#pragma once

#include "params/EditorHost.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Editors without windows: the test types into them and watches what the
// rows read, replace and destroy.
struct FakeEditorLog
{
    int opened = 0;
    int destroyed = 0;
    GridRect rect;
    // Count serves as the not-yet-set value until OpenLineEditor stores the font it was given.
    CEditorHost::EditorFont font = CEditorHost::EditorFont::Count;
    QString shownText;
    QStringList items;
    // Stays -2 until OpenListEditor stores the selection it was given.
    int selected = -2;
    QString replacedWith;
    int replacements = 0;
    // Runs while an editor is being destroyed, as a focus-loss notice would.
    std::function<void()> onDestroy;
};

class FakeLineEditor : public CInplaceLineEditor
{
public:
    FakeLineEditor(FakeEditorLog& log, QString text) : log(log), text(std::move(text)) {}
    // Counts first and then runs the hook, so a hook that reads the log already sees this
    // destruction.
    ~FakeLineEditor() override
    {
        ++log.destroyed;
        if (log.onDestroy)
            log.onDestroy();
    }
    QString Text() const override { return text; }
    void ReplaceText(const QString& newText) override
    {
        text = newText;
        log.replacedWith = newText;
        ++log.replacements;
    }

    // Refers into FakeEditorHost::log, so the host must outlive every editor it opened.
    FakeEditorLog& log;
    QString text;
};

class FakeListEditor : public CInplaceListEditor
{
public:
    FakeListEditor(FakeEditorLog& log, QStringList items, int selected)
        : log(log), items(std::move(items)), selected(selected)
    {}
    ~FakeListEditor() override
    {
        ++log.destroyed;
        if (log.onDestroy)
            log.onDestroy();
    }
    int SelectedIndex() const override { return selected; }
    // An index outside the list yields an empty string, through QStringList::value.
    QString ItemText(int index) const override { return items.value(index); }
    void ForwardWheel(QWheelEvent&) override {}

    FakeEditorLog& log;
    QStringList items;
    int selected;
};

class FakeEditorHost : public CEditorHost
{
public:
    std::unique_ptr<CInplaceLineEditor> OpenLineEditor(const GridRect& rect, EditorFont font,
                                                       const QString& text) override
    {
        ++log.opened;
        log.rect = rect;
        log.font = font;
        log.shownText = text;
        auto editor = std::make_unique<FakeLineEditor>(log, text);
        line = editor.get();
        return editor;
    }
    std::unique_ptr<CInplaceListEditor> OpenListEditor(const GridRect& rect, const QStringList& items,
                                                       int selected) override
    {
        ++log.opened;
        log.rect = rect;
        log.items = items;
        log.selected = selected;
        auto editor = std::make_unique<FakeListEditor>(log, items, selected);
        list = editor.get();
        return editor;
    }

    FakeEditorLog log;
    // The editor last opened; valid while the row keeps it open.
    FakeLineEditor* line = nullptr;
    FakeListEditor* list = nullptr;
};
