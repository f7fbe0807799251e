/*
 * Runs the whole program: a command line that gets an answer prints it and exits before any Qt
 * object exists. Otherwise the application, the signal handling, message boxes echoed to stderr
 * and the main window runner are built and handed to start-up, and Run's result becomes the exit
 * status.
 */
#include "ui/main/ProgramMain.h"

#include "app/AppSettings.h"
#include "app/CCPL_TK3x0App.h"
#include "app/CLanguage.h"
#include "app/LanguageFolder.h"
#include "app/ProcessExit.h"
#include "app/SingleInstanceMarker.h"
#include "ui/controls/MessageBoxes.h"
#include "ui/main/CommandLine.h"
#include "ui/main/ConsoleEchoMessages.h"
#include "ui/main/MainWindowRunner.h"
#include "ui/main/TerminationSignals.h"

#include "product_version.h"

#include <QApplication>

#include <cstdio>

int ProgramMain(int argc, char** argv)
{
    // argv + 1 skips the program's own path, so only the arguments are checked.
    if (const std::optional<CommandLineAnswer> answer =
            AnswerCommandLine(std::vector<std::string>(argv + 1, argv + argc))) {
        std::fputs(answer->text.c_str(), stdout);
        return answer->exitStatus;
    }

    QApplication application(argc, argv);
    // Lets the desktop match the window to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(PRODUCT_APPLICATION_ID));
    // Built after the application, which it needs; as locals are destroyed in reverse order,
    // signal handling stays in place until the window runner and start-up are gone.
    const TerminationSignals endOnSignals;
    MessageBoxes boxes;
    ConsoleEchoMessages startUpMessages(boxes, stderr);
    MainWindowRunner mainWindow({Settings(), Language()});
    CCPL_TK3x0App startUp({LanguageFolder(QCoreApplication::applicationDirPath()), SingleInstanceMarker::DefaultName(),
                           startUpMessages, ProcessExit::System(), mainWindow,
                           QCoreApplication::applicationFilePath()});
    return startUp.Run();
}
