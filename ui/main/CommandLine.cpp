/*
 * Answers --help, -h and --version with a text and exit status 0, checking arguments in order so
 * the first such option wins; any other argument is passed over, and an empty result lets the
 * program start.
 */
#include "ui/main/CommandLine.h"

#include "app/VersionText.h"
#include "ui/main/ProgramName.h"

namespace {

std::string Usage()
{
    return std::string("Usage: ") + kProgramName +
           " [--help | --version]\n"
           "Configurator and live monitor for the TK-310 and TK-320 Modbus I/O devices.\n"
           "Started without options it opens its window; the connection and the language\n"
           "are chosen there.\n"
           "\n"
           "  -h, --help  show this help and exit\n"
           "  --version   show the version and exit\n";
}

}  // namespace

std::optional<CommandLineAnswer> AnswerCommandLine(const std::vector<std::string>& args)
{
    // Arguments are compared whole, so "-hv" or "--help=x" match nothing.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h")
            return CommandLineAnswer{Usage(), 0};
        if (arg == "--version")
            return CommandLineAnswer{std::string(kProgramName) + " " + VersionText().toStdString() + "\n", 0};
    }
    return std::nullopt;
}
