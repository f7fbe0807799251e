/*
 * Works out the two candidate folders from the XDG environment variables, with the usual defaults.
 * Each result is the fixed suffix appended to an absolute base. A relative or missing base gives
 * an empty string, which callers treat as a folder the system cannot name.
 */
#include "app/SettingsFolders.h"

#include <QDir>
#include <QFile>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kBelowBase = QStringLiteral("/Brennmark/CPL-TK3x0");

QString Environment(const char* name)
{
    return QFile::decodeName(qgetenv(name));
}

// Relative paths in these variables are to be ignored, as the XDG rules say.
QString Below(const QString& base)
{
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        return QString();
    return base + kBelowBase;
}

QString HomeFolder()
{
    const QString home = Environment("HOME");
    if (!home.isEmpty())
        return home;
    // Used only when HOME is unset or empty. A buffer too small for the entry makes the call fail,
    // and the result is then empty.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QFile::decodeName(found->pw_dir);
    return QString();
}

}  // namespace

QString SettingsFolders::MachineWide()
{
    const QString dirs = Environment("XDG_CONFIG_DIRS");
    if (dirs.isEmpty())
        return Below(QStringLiteral("/etc/xdg"));
    // Only the first entry is used. If it is relative, the result is empty and later entries are
    // not tried.
    return Below(dirs.section(u':', 0, 0));
}

QString SettingsFolders::PerUser()
{
    const QString configHome = Environment("XDG_CONFIG_HOME");
    if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome))
        return Below(configHome);
    const QString home = HomeFolder();
    return home.isEmpty() ? QString() : Below(home + QStringLiteral("/.config"));
}
