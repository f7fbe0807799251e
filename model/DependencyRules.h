#pragma once

#include "params/ParameterGroups.h"

class CGridWindow;
class CLanguage;
class ModelSelector;

// Disables the grid rows that do not apply to the values of a few deciding
// rows (operating mode, conversion and output switches, password
// protection). Evaluated from scratch for the whole grid on every run, so a
// repeated run gives the same flags; values are never changed. Rows and
// groups are found by their localised texts, as the grid shows them.
class DependencyRules
{
public:
    DependencyRules(ParameterGroups& groups, CGridWindow& grid, const CLanguage& language,
                    const ModelSelector& selector);

    // The main window's handler of the grid's commit notification; also run
    // after every catalogue build, read and write. Always returns 1.
    int OnParameterChanged();

private:
    ParameterGroups& groups_;
    CGridWindow& grid_;
    const CLanguage& language_;
    const ModelSelector& selector_;
};
