#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// An INI text held in memory with the lookup and update rules of the classic
// profile functions: section and key names match without regard to case, the
// first of several equal sections or keys wins, values are trimmed and lose
// one pair of enclosing quotes (double or single), a written
// key replaces the old entry in place or is appended at the end of its
// section, and a new section is appended at the end of the text. Lines it does
// not understand are kept as they are and otherwise ignored.
class ProfileDocument
{
public:
    // Longest value a read hands out, like a 129-unit buffer with its terminator.
    static constexpr qsizetype kMaxReadLength = 128;

    // Reads UTF-8, taking any byte that is not part of a valid UTF-8 sequence
    // as ISO-8859-1. A leading byte order mark is skipped; CR LF, LF and a
    // lone CR all end a line.
    static ProfileDocument FromBytes(const QByteArray& bytes);

    // UTF-8 without byte order mark, every line ended by CR LF.
    QByteArray ToBytes() const;

    // The entry's value cut to kMaxReadLength characters, or fallback when
    // the section or the key is missing.
    QString GetString(const QString& section, const QString& key, const QString& fallback) const;

    // Line breaks inside the value are written as spaces: a value may never
    // start a line of its own and so turn into a key or a section.
    void SetString(const QString& section, const QString& key, const QString& value);

    const QStringList& Lines() const { return lines_; }

private:
    // Views into a line, so that scanning a large file allocates nothing.
    struct Entry
    {
        QStringView key;
        QStringView value;
    };

    static std::optional<QStringView> SectionName(QStringView line);
    static std::optional<Entry> ParseEntry(QStringView line);

    // Index of the first header line of the section, if any.
    std::optional<qsizetype> FindSection(const QString& section) const;
    // One past the last line that belongs to the section starting at header.
    qsizetype SectionEnd(qsizetype header) const;

    QStringList lines_;
};
