#pragma once

class QWheelEvent;
class QString;

// The drop-down list a list row opens under its value cell. Destroying the
// object closes the list window.
class CInplaceListEditor
{
public:
    virtual ~CInplaceListEditor() = default;

    // Index of the selected item, -1 when none is selected.
    virtual int SelectedIndex() const = 0;
    virtual QString ItemText(int index) const = 0;
    // Scrolls the list as the wheel event asks.
    virtual void ForwardWheel(QWheelEvent& event) = 0;
};
