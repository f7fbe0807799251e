/*
 * Reads, checks and atomically replaces one file of the program in one candidate folder, using
 * POSIX calls on the path encoded by QFile. Path() joins folder and name, and Target() follows a
 * symbolic link so that Replace() writes where the link points. IsReadable() and IsWritable()
 * predict whether Read() and Replace() can work; they share no state with them, so the file may
 * change between a check and the real call. Replace() writes a temporary file, syncs it and
 * renames it over the target, so a reader sees either the old bytes or the new ones.
 */
#include "app/SettingsFile.h"

#include "app/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// stat follows links, so a link to a folder counts as a folder.
bool IsFolder(const QByteArray& path)
{
    struct stat st
    {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CanWrite(const QByteArray& path)
{
    // AT_EACCESS tests the effective user and group, the same rights that open() will meet.
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0;
}

// Loops because write() may take only part of the buffer. EINTR is retried; an error or a
// zero-byte write ends with false.
bool WriteAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

}  // namespace

SettingsFile::SettingsFile(const QString& folder, const QString& fileName) : folder(folder), fileName(fileName) {}

QString SettingsFile::Path() const
{
    // An empty folder would give a name at the root, which is why the methods below refuse an
    // empty folder before building paths.
    return folder + u'/' + fileName;
}

bool SettingsFile::FolderExists() const
{
    return !folder.isEmpty() && IsFolder(Native(folder));
}

bool SettingsFile::IsReadable() const
{
    if (!FolderExists())
        return false;
    const int fd = OpenRegularFileForReading(Path());
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

QString SettingsFile::Target() const
{
    // canonicalFilePath() is empty when the file does not exist yet, and then the new file is made
    // at Path().
    const QString resolved = QFileInfo(Path()).canonicalFilePath();
    return resolved.isEmpty() ? Path() : resolved;
}

bool SettingsFile::IsWritable() const
{
    if (!FolderExists())
        return false;
    const QString target = Target();
    const QByteArray targetFolder = Native(QFileInfo(target).absolutePath());
    // Creating the temporary file and renaming it need write and search rights on the folder that
    // holds the target.
    if (::faccessat(AT_FDCWD, targetFolder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    const QByteArray file = Native(target);
    struct stat st
    {};
    if (::stat(file.constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode) && CanWrite(file);
}

std::optional<QByteArray> SettingsFile::Read(int maxBytes) const
{
    if (folder.isEmpty())
        return std::nullopt;
    const int fd = OpenRegularFileForReading(Path());
    if (fd < 0)
        return std::nullopt;
    // The buffer is allocated at full size and cut to what was read. For a 10-byte file and
    // maxBytes 4096, one read returns 10, the next returns 0 (end of file), and 10 bytes come
    // back; a longer file is cut at maxBytes without error.
    QByteArray bytes(maxBytes, '\0');
    qsizetype got = 0;
    bool failed = false;
    while (got < maxBytes) {
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(maxBytes - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failed = true;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    if (failed)
        return std::nullopt;
    bytes.truncate(got);
    return bytes;
}

bool SettingsFile::Replace(const QByteArray& bytes) const
{
    if (folder.isEmpty())
        return false;
    const QString targetPath = Target();
    const QByteArray target = Native(targetPath);
    // The temporary file sits beside the target, for example "settings.bin.tmp1234", so the rename
    // stays on one file system and replaces the target in one step.
    const QByteArray temp = target + ".tmp" + QByteArray::number(::getpid());
    ::unlink(temp.constData());  // left over by a copy that crashed with the same id
    // Owner only from the first byte: the file holds the device password in
    // plain text. A file that exists keeps the mode its owner gave it.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat old
    {};
    bool ok = true;
    if (::stat(target.constData(), &old) == 0)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    // The data reaches the disk before the rename, so the name never points at a file whose
    // contents are not yet written.
    ok = ok && WriteAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0;
    // The close is called first in the expression, so the descriptor is closed even after an
    // earlier failure, and its own error still counts.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(temp.constData());
        return false;
    }
    // Makes the rename itself survive a power cut; a failure here loses
    // nothing that is not already in place.
    const int dir =
        ::open(Native(QFileInfo(targetPath).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool SettingsFile::CreateFolder() const
{
    if (folder.isEmpty())
        return false;
    const QByteArray native = Native(folder);
    // Starts at index 1 to skip the leading slash. For "/a/b/c" it makes "/a", "/a/b", then
    // "/a/b/c". Errors such as an existing folder are ignored; only the final IsFolder() decides
    // the result.
    for (qsizetype slash = native.indexOf('/', 1); slash >= 0; slash = native.indexOf('/', slash + 1))
        ::mkdir(native.left(slash).constData(), 0700);
    ::mkdir(native.constData(), 0700);
    return IsFolder(native);
}
