#pragma once

// What the parameter read and write need of the main window: the grid and
// the connect button are disabled while they talk to the device, and the
// dependency rules run again when they are done.
class ParameterTransferWindow
{
public:
    // Enabling or disabling the grid also repaints it.
    virtual void SetGridEnabled(bool enabled) = 0;
    virtual void SetConnectButtonEnabled(bool enabled) = 0;
    virtual void ApplyDependencyRules() = 0;

protected:
    ~ParameterTransferWindow() = default;
};
