/*
 * Checks how the machine-wide and per-user settings folders follow XDG_CONFIG_DIRS,
 * XDG_CONFIG_HOME and HOME. The three variables are saved before the cases change them and put
 * back when the test ends, so later tests see the environment as it was.
 */
#include "app/SettingsFolders.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Restores one variable on destruction: to the saved value, or unset when it was absent at
// construction. This keeps a variable set to an empty text apart from an unset one.
class SavedVariable
{
public:
    explicit SavedVariable(const char* name) : name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            value = qgetenv(name);
    }
    ~SavedVariable()
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

private:
    const char* name;
    std::optional<QByteArray> value;
};

void Set(const char* name, const char* value)
{
    if (value)
        qputenv(name, value);
    else
        qunsetenv(name);
}

TEST(SettingsFolders, FollowTheXdgVariables)
{
    const SavedVariable dirs("XDG_CONFIG_DIRS"), configHome("XDG_CONFIG_HOME"), home("HOME");
    struct Case
    {
        const char* dirs;
        const char* configHome;
        const char* home;
        QString machineWide;
        QString perUser;
    };
    // Unset or empty variables fall back to /etc/xdg and HOME/.config. Only the first entry of the
    // folder list counts, so /a:/b gives /a. A relative or empty first entry gives an empty
    // machine-wide folder, and a relative config home falls back to HOME.
    const Case cases[] = {
        {nullptr, nullptr, "/h", "/etc/xdg/Brennmark/CPL-TK3x0", "/h/.config/Brennmark/CPL-TK3x0"},
        {"", "", "/h", "/etc/xdg/Brennmark/CPL-TK3x0", "/h/.config/Brennmark/CPL-TK3x0"},
        {"/a:/b", "/c", "/h", "/a/Brennmark/CPL-TK3x0", "/c/Brennmark/CPL-TK3x0"},
        {"/only", "/c", "/h", "/only/Brennmark/CPL-TK3x0", "/c/Brennmark/CPL-TK3x0"},
        {"relative:/b", "relative", "/h", QString(), "/h/.config/Brennmark/CPL-TK3x0"},
        {":/b", nullptr, "/h", QString(), "/h/.config/Brennmark/CPL-TK3x0"},
    };
    for (const Case& c : cases) {
        Set("XDG_CONFIG_DIRS", c.dirs);
        Set("XDG_CONFIG_HOME", c.configHome);
        Set("HOME", c.home);
        EXPECT_EQ(SettingsFolders::MachineWide(), c.machineWide) << (c.dirs ? c.dirs : "(unset)");
        EXPECT_EQ(SettingsFolders::PerUser(), c.perUser) << (c.configHome ? c.configHome : "(unset)");
    }
}

}  // namespace
