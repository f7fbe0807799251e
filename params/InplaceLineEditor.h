#pragma once

#include <QString>

// The single-line editor a number or password row opens over its value cell.
// Destroying the object closes the editor window.
class CInplaceLineEditor
{
public:
    virtual ~CInplaceLineEditor() = default;

    virtual QString Text() const = 0;
    // Puts a text back after filtering, with the caret after its last character.
    virtual void ReplaceText(const QString& text) = 0;
};
