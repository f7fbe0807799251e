#include "model/ProfileFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

std::optional<ProfileDocument> ProfileFile::Read(const QString& path)
{
    QFile file(path);
    const QFileInfo info(path);
    if (!info.exists())
        return ProfileDocument();
    // Only a regular file can be one: opening a pipe would wait for a writer,
    // and a device may never end.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read one byte past the limit to tell a file of exactly the limit from a
    // larger one, without trusting a size that may change meanwhile.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return ProfileDocument::FromBytes(bytes);
}

bool ProfileFile::Write(const QString& path, const ProfileDocument& document)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = document.ToBytes();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
