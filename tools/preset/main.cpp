// cpl-tk3x0-preset: writes the settings of cpl-tk3x0 for a demonstration or
// a test, with the program's own settings code, into folders the caller
// names. It refuses to run without them, so the user's own settings are
// never touched by accident.

#include "app/AppSettings.h"
#include "tools/preset/PresetOptions.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(PresetOptions::Usage().c_str(), stdout);
        return 0;
    }
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
        const char* value = std::getenv(variable);
        if (!value || value[0] != '/') {
            std::fprintf(stderr, "cpl-tk3x0-preset: %s must name a folder (an absolute path)\n%s", variable,
                         PresetOptions::Usage().c_str());
            return 2;
        }
    }
    std::string error;
    const std::optional<PresetOptions> options = PresetOptions::Parse(args, error);
    if (!options) {
        std::fprintf(stderr, "cpl-tk3x0-preset: %s\n%s", error.c_str(), PresetOptions::Usage().c_str());
        return 2;
    }
    AppSettings settings;
    options->ApplyTo(settings);
    // Without failure handling a failed save ends the process with its
    // status, after no message box.
    return settings.Save() ? 0 : 1;
}
