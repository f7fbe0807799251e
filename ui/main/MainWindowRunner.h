#pragma once

#include "app/MainWindowHost.h"
#include "ui/main/CCPL_TK3x0Dlg.h"

// Start-up's hold on the main window: makes it, runs it modally until it
// closes, and brings it forward for a later copy of the program.
class MainWindowRunner : public MainWindowHost
{
public:
    explicit MainWindowRunner(const CCPL_TK3x0Dlg::Services& services) : services(services) {}

    void RunModal(ProgramRestart& restart) override;
    bool BringForwardIfTitled(const QString& title) override;

    // The window while it runs, otherwise null.
    CCPL_TK3x0Dlg* Window() const { return window; }

private:
    CCPL_TK3x0Dlg::Services services;
    CCPL_TK3x0Dlg* window = nullptr;
};
