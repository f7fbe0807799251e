#pragma once

#include <optional>
#include <string>
#include <vector>

// The few options a Linux user expects of every program. They are answered
// before any window system is touched, so they work without a display.
// Everything else on the command line is left to the toolkit and otherwise
// ignored: the program is set up in its windows.
struct CommandLineAnswer
{
    std::string text;  // for standard output
    int exitStatus = 0;
};

// The answer to the first of "--help", "-h" and "--version" among args
// (without the program name); nothing when none is there and the program is
// to start.
std::optional<CommandLineAnswer> AnswerCommandLine(const std::vector<std::string>& args);
