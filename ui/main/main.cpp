// cpl-tk3x0: configurator and live monitor for the TK-310 and TK-320.
#include "ui/main/ProgramMain.h"

int main(int argc, char** argv)
{
    return ProgramMain(argc, argv);
}
