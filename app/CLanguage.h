#pragma once

#include <QString>
#include <vector>

// The table of user-visible texts, read from a UTF-8 language file. Every text
// the program shows is looked up here by key when it is put on screen.
class CLanguage
{
public:
    // One entry of the table, in file order.
    struct LNG_ITEM_TYPEDEF
    {
        QString key;   // at most 63 characters
        QString text;  // at most 511 characters
    };

    CLanguage() = default;
    CLanguage(const CLanguage&) = delete;
    CLanguage& operator=(const CLanguage&) = delete;
    virtual ~CLanguage() = default;

    // Clears the table and reads the file at path into it. Fails for a null
    // path, a missing or unreadable file and anything but a regular file (a
    // folder, a pipe or a device); the table is empty after a failure.
    bool Load(const QString& path);

    // The text of the first entry whose key equals key exactly; for a key the
    // file lacks, the built-in English text of a newer key (BuiltInTexts.h)
    // or else the key itself; "NULL_TEXT" for a null key.
    QString GetText(const QString& key) const;

    void Clear() { items.clear(); }
    const std::vector<LNG_ITEM_TYPEDEF>& Items() const { return items; }

private:
    std::vector<LNG_ITEM_TYPEDEF> items;
};

// The one table of the process. It is filled once at start-up, before any
// other thread exists, and only read afterwards.
CLanguage& Language();
