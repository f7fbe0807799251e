#include "app/DetachedRestart.h"

#include "app/SingleInstanceMarker.h"

#include <QProcess>

DetachedRestart::DetachedRestart(const QString& programPath, SingleInstanceMarker& marker)
    : programPath(programPath), marker(marker)
{}

bool DetachedRestart::StartNewCopy()
{
    if (programPath.isEmpty())
        return false;
    // The new copy looks for a running one as soon as it starts; this one is
    // still closing then and must not be found.
    marker.Release();
    if (QProcess::startDetached(programPath, {}))
        return true;
    marker.Reclaim();
    return false;
}
