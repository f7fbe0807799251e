/*
 * Opens the path without blocking, then tests the opened descriptor itself, so the check and the
 * later read concern one and the same file.
 */
#include "app/RegularFile.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFileForReading(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK makes opening a FIFO that has no writer return at once instead of waiting.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st
    {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}
