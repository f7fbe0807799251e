#pragma once

#include <QString>

class MainWindowHost;
class ProcessExit;
class UserMessages;

// Brings the program up: settings, language, the single-instance check, then
// the main window until it closes.
class CCPL_TK3x0App
{
public:
    static constexpr int kLanguageFailureExitStatus = 1;

    struct Parts
    {
        QString programFolder;  // where the language files lie
        QString markerName;     // SingleInstanceMarker::DefaultName() in the program
        UserMessages& messages;
        ProcessExit& exit;
        MainWindowHost& mainWindow;
        // The program's own file, started again after a change of language;
        // empty: no restart.
        QString programPath = {};
    };

    explicit CCPL_TK3x0App(const Parts& parts);

    // Runs start-up and the main window; returns the process's exit status
    // when the program is to end.
    int Run();

    // The program folder joined with the chosen file name, or with
    // "english.lng" when nothing exists at that path.
    static QString ChooseLanguageFile(const QString& programFolder, const QString& languageFile);

private:
    Parts parts;
};
