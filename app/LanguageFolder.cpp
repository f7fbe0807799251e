/*
 * Chooses the program folder if it holds any .lng file, otherwise the installed share folder if it
 * exists, and otherwise the program folder again.
 */
#include "app/LanguageFolder.h"

#include <QDir>
#include <QFileInfo>

QString LanguageFolder(const QString& programFolder)
{
    const QDir program(programFolder);
    if (!program.entryList({QStringLiteral("*.lng")}, QDir::Files).isEmpty())
        return programFolder;
    const QString installed = QDir::cleanPath(program.filePath(QString::fromLatin1(kInstalledLanguageFolder)));
    if (QFileInfo(installed).isDir())
        return installed;
    return programFolder;
}
