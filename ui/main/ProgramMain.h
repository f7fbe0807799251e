#pragma once

// The whole program: answers --help and --version, or brings the program up
// and runs its main window until it closes. Returns the exit status.
int ProgramMain(int argc, char** argv);
