#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/sim/Simulator.h"

namespace tk3x0sim {

// The command line of tk3x0-sim.
class CommandLine
{
public:
    // Options from the arguments (without the program name); empty with a
    // reason in `error` when they are wrong; `help` is set by --help.
    static std::optional<SimulatorOptions> Parse(const std::vector<std::string>& args, std::string& error, bool& help);
    static std::string Usage();
};

}  // namespace tk3x0sim
