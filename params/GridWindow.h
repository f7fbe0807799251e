#pragma once

#include <QString>

// What only the window that shows the rows can do. The rows themselves are
// its group list, handed out beside this, so that the catalogue, the rules
// and the settings files work on rows without needing a window.
class CGridWindow
{
public:
    // Ends an edit in progress without notification and deletes every row.
    virtual void Clear() = 0;
    virtual void SetTitle(const QString& text) = 0;
    virtual QString GetTitle() const = 0;
    // Sets the scroll range to all rows and returns the list to the top.
    virtual void UpdateScrollRange() = 0;
    virtual void Repaint() = 0;
    virtual void EnableWindow(bool enable) = 0;

protected:
    ~CGridWindow() = default;
};
