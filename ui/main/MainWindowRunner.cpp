/*
 * Runs the main dialog modally with the restart hook added to a copy of the services; the window
 * pointer is set only while exec runs.
 */
#include "ui/main/MainWindowRunner.h"

void MainWindowRunner::RunModal(ProgramRestart& restart)
{
    CCPL_TK3x0Dlg::Services withRestart = services;
    withRestart.restart = &restart;
    CCPL_TK3x0Dlg dialog(withRestart);
    window = &dialog;
    dialog.exec();
    window = nullptr;
}

bool MainWindowRunner::BringForwardIfTitled(const QString& title)
{
    return window && window->BringForwardIfTitled(title);
}
