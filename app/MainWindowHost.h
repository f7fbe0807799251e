#pragma once

#include <QString>

class ProgramRestart;

// What start-up needs of the main window, which the program plugs in.
class MainWindowHost
{
public:
    virtual ~MainWindowHost() = default;

    // Creates the main window and runs it modally until it closes; this is
    // the program's whole life. restart starts the program anew (a change of
    // language) while this copy ends.
    virtual void RunModal(ProgramRestart& restart) = 0;

    // A later copy of the program, started by the same user, wants this
    // copy's window shown instead of its own: bring it to the foreground and
    // show it when its title is exactly title. True when it was. Called on
    // the thread that runs start-up, from its event loop.
    virtual bool BringForwardIfTitled(const QString& title) = 0;
};
