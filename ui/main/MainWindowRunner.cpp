#include "ui/main/MainWindowRunner.h"

void MainWindowRunner::RunModal()
{
    CCPL_TK3x0Dlg dialog(services);
    window = &dialog;
    dialog.exec();
    window = nullptr;
}

bool MainWindowRunner::BringForwardIfTitled(const QString& title)
{
    return window && window->BringForwardIfTitled(title);
}
