#pragma once

#include <QString>

#include "ui/discovery/DiscoveryRow.h"

// What the discovery engine shows in its window. The dialog implements it
// with its list, progress bar, status line, start button and timer; tests
// record the calls.
class DiscoveryView
{
public:
    virtual ~DiscoveryView() = default;

    // The window's scan timer, which calls DiscoveryEngine::OnTimer.
    virtual void StartScanTimer(unsigned periodMs) = 0;
    virtual void StopScanTimer() = 0;

    // Appends a row to the list of found devices.
    virtual void AddRow(const DiscoveryRow& row) = 0;
    virtual int RowCount() const = 0;

    // Progress bar position, 0 to kProgressRange.
    static constexpr int kProgressRange = 1000;
    virtual void SetProgress(int position) = 0;
    virtual void SetStatus(const QString& text) = 0;
    virtual void SetStartButton(const QString& text, int icon) = 0;
};
