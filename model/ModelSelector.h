#pragma once

// The main window's model selector as the parameter model sees it: entry 0
// is the TK-310, entry 1 the TK-320, -1 means no entry is selected.
class ModelSelector
{
public:
    virtual int SelectedEntry() const = 0;
    virtual void SelectEntry(int entry) = 0;

protected:
    ~ModelSelector() = default;
};
