#pragma once

#include "app/ProgramRestart.h"

#include <QString>

class SingleInstanceMarker;

// The program started again from its own file, as a process of its own that
// outlives this one.
class DetachedRestart : public ProgramRestart
{
public:
    // programPath: the program's own file; empty when it is not known.
    DetachedRestart(const QString& programPath, SingleInstanceMarker& marker);

    bool StartNewCopy() override;

private:
    const QString programPath;
    SingleInstanceMarker& marker;
};
