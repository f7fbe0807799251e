#pragma once

// Starting the program anew, as a change of language asks for.
class ProgramRestart
{
public:
    // Gives up this copy's single-instance marker and starts a new copy of
    // the program, detached and without arguments, so that the new copy comes
    // up while this one is still ending. False when no copy could be
    // started; this copy then holds its marker again.
    virtual bool StartNewCopy() = 0;

protected:
    ~ProgramRestart() = default;
};
