#pragma once

#include <QString>

// A message box with an information icon and the buttons Yes and No (No the
// default), used where the program shows what it found and asks to go on.
class YesNoQuestion
{
public:
    // True only when the user answered Yes.
    virtual bool AskYesNo(const QString& text, const QString& caption) = 0;

protected:
    ~YesNoQuestion() = default;
};
