/*
 * Checks that AnswerCommandLine answers --help, -h and --version with exit status 0 wherever they
 * stand among other arguments. When both appear, the first one decides the answer. Near misses
 * such as --versions, -help or version, other arguments, and no arguments at all get no answer, so
 * the program starts.
 */
#include "ui/main/CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, HelpAndVersionAreAnsweredWhereverTheyStand)
{
    struct Case
    {
        std::vector<std::string> args;
        // Matched as a substring of the answer text, so a short fragment such as "Usage:" is
        // enough.
        const char* expected;  // part of the answer; nullptr: the program starts
    } const cases[] = {
        {{}, nullptr},
        {{"--version"}, "cpl-tk3x0 1.0.4\n"},
        {{"--help"}, "Usage: cpl-tk3x0"},
        {{"-h"}, "--version"},
        {{"-platform", "offscreen", "--version"}, "1.0.4"},
        {{"--help", "--version"}, "Usage:"},
        {{"--version", "--help"}, "cpl-tk3x0 1.0.4\n"},
        {{"-platform", "offscreen"}, nullptr},
        {{"--versions", "-help", "version"}, nullptr},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& arg : c.args)
            joined += arg + ' ';
        // The trace shows the case's arguments joined with trailing spaces, so a failure names its
        // case; an empty argument list traces as an empty string.
        SCOPED_TRACE(joined);
        const std::optional<CommandLineAnswer> answer = AnswerCommandLine(c.args);
        if (!c.expected) {
            EXPECT_FALSE(answer);
            continue;
        }
        // A missing answer ends the whole test here, and the remaining cases are not checked.
        ASSERT_TRUE(answer);
        EXPECT_NE(answer->text.find(c.expected), std::string::npos) << answer->text;
        EXPECT_EQ(answer->exitStatus, 0);
    }
}

}  // namespace
