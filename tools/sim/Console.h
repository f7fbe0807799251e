#pragma once

#include <string>

#include "tools/sim/Simulator.h"

namespace tk3x0sim {

// The run-time commands of tk3x0-sim, one line each, e.g. "silent on",
// "crc-error on", "model 5", "drop", "exception 103 2", "delay 300",
// "split 3 5", "status". A leading "@N" aims a command at unit N only;
// otherwise it applies to every device.
class Console
{
public:
    explicit Console(Simulator& simulator) : simulator_(simulator) {}

    // The answer to print; `quit` is set by "quit".
    std::string Execute(const std::string& line, bool& quit);
    static std::string Help();

private:
    Simulator& simulator_;
};

}  // namespace tk3x0sim
