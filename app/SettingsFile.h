#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// settings.bin (or another file of the program's own beside it) in one
// candidate folder. Checks use the process's effective rights, the same ones
// that opening and renaming will meet.
class SettingsFile
{
public:
    // An empty folder stands for a candidate the system cannot name.
    explicit SettingsFile(const QString& folder, const QString& fileName = QStringLiteral("settings.bin"));

    QString Path() const;
    bool FolderExists() const;

    // A regular file that opens for reading.
    bool IsReadable() const;

    // Replace() may succeed: the folder exists and takes new files, and an
    // existing file may be written by this user.
    bool IsWritable() const;

    // Up to maxBytes from the start of the file; nothing when it does not
    // open or a read fails.
    std::optional<QByteArray> Read(int maxBytes) const;

    // Writes the bytes to a new file beside the old one and renames it over
    // it, so a crash or a full disk never leaves a cut file behind. An
    // existing file's permissions carry over; a symbolic link (a user's
    // collection of configuration files) stays and its target is replaced.
    bool Replace(const QByteArray& bytes) const;

    // Makes the folder and any missing parents, private to the user.
    bool CreateFolder() const;

private:
    // The file that is really written: where a link points, else Path().
    QString Target() const;

    QString folder;
    QString fileName;
};
