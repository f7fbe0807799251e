/*
 * Fills the shared text table from a language file and answers lookups. A lookup checks the file's
 * entries first, then the built-in texts, and finally returns the key itself.
 */
#include "app/CLanguage.h"

#include "app/BuiltInTexts.h"
#include "app/LanguageFileParser.h"
#include "app/RegularFile.h"

#include <cerrno>
#include <new>
#include <unistd.h>

bool CLanguage::Load(const QString& path)
{
    // Clearing first means a failed load never leaves entries from an earlier file.
    Clear();
    if (path.isNull())
        return false;
    const int fd = OpenRegularFileForReading(path);
    if (fd < 0)
        return false;

    bool ok = true;
    try {
        LanguageFileParser parser(items);
        char buffer[1024];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // A read interrupted by a signal is retried rather than treated as an error.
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
    // The search is linear, and the first match in file order wins over later duplicates.
    for (const LNG_ITEM_TYPEDEF& item : items) {
        if (item.key == key)
            return item.text;
    }
    if (const QString* builtIn = BuiltInText(key))
        return *builtIn;
    return key;
}

CLanguage& Language()
{
    static CLanguage table;
    return table;
}
