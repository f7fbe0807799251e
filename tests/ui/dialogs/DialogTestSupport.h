#pragma once

#include <QString>
#include <QTemporaryDir>

#include "app/CLanguage.h"

namespace dialog_test {

// A language table made of the given file lines ("KEY=text\n..."); every
// other key reads as itself.
class TemporaryLanguage
{
public:
    explicit TemporaryLanguage(const char* lines);
    const CLanguage& Table() const { return language; }

private:
    QTemporaryDir folder;
    CLanguage language;
};

// One of the shipped language files ("english.lng", "russian.lng").
class ShippedLanguage
{
public:
    explicit ShippedLanguage(const QString& fileName);
    const CLanguage& Table() const { return language; }

private:
    CLanguage language;
};

// Sends a key press and release to the widget with the keyboard focus in
// window, as the user's keyboard would.
void PressKey(QWidget& window, int key);

}  // namespace dialog_test
