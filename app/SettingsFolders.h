#pragma once

#include <QString>

// The two folders settings.bin may live in, in the order they are tried for
// reading and writing. An empty result means the system names no such folder.
class SettingsFolders
{
public:
    // Shared by all users: the first entry of XDG_CONFIG_DIRS (default
    // /etc/xdg) followed by "Brennmark/CPL-TK3x0".
    static QString MachineWide();

    // The user's own: XDG_CONFIG_HOME (default ~/.config) followed by
    // "Brennmark/CPL-TK3x0".
    static QString PerUser();
};
