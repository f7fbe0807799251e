#pragma once

#include <QString>

// Every message box of the program goes through this interface, so that the
// logic that decides on a message needs no window and a test can record what
// the user would have seen. The texts arrive already looked up by key.
class UserMessages
{
public:
    // Question and WarningQuestion ask Yes or No (No the default), with a
    // question or a warning icon; the others have an OK button.
    enum class Icon { Error, Warning, Information, Question, WarningQuestion };
    enum class Answer { Ok, Yes, No };

    virtual ~UserMessages() = default;

    // Shows one message box and waits for the user. Questions are Yes/No with
    // No as the default; every other box has an OK button and answers Ok.
    virtual Answer Show(const QString& text, const QString& caption, Icon icon) = 0;

    static bool IsQuestion(Icon icon) { return icon == Icon::Question || icon == Icon::WarningQuestion; }
};
