#include "app/CLanguage.h"

#include "app/LanguageFileParser.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens only regular files: a folder must fail, and a pipe or a device could
// block the start or never end.
int OpenRegularFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool CLanguage::Load(const QString& path)
{
    Clear();
    if (path.isNull())
        return false;
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;

    bool ok = true;
    try {
        LanguageFileParser parser(items);
        char buffer[1024];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            parser.Feed(buffer, static_cast<std::size_t>(n));
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    ::close(fd);
    if (!ok)
        Clear();
    return ok;
}

QString CLanguage::GetText(const QString& key) const
{
    if (key.isNull())
        return QStringLiteral("NULL_TEXT");
    for (const LNG_ITEM_TYPEDEF& item : items) {
        if (item.key == key)
            return item.text;
    }
    return key;
}

CLanguage& Language()
{
    static CLanguage table;
    return table;
}
