#pragma once

#include <QString>

// Where the program's language files lie: beside the program in the build
// tree, in <prefix>/share/cpl-tk3x0 when installed. Start-up loads the chosen
// file from here and the settings dialog lists the files found here.
//
// programFolder is the folder of the running program
// (QCoreApplication::applicationDirPath()).
QString LanguageFolder(const QString& programFolder);

// The installed tree's folder, relative to the program's own folder.
inline constexpr const char* kInstalledLanguageFolder = "../share/cpl-tk3x0";
