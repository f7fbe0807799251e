#pragma once

#include "app/UserMessages.h"

#include <cstdio>

// Start-up's messages, also written to standard error: a program started
// from a terminal or over a remote shell tells there why it did not come up.
class ConsoleEchoMessages : public UserMessages
{
public:
    ConsoleEchoMessages(UserMessages& shown, std::FILE* console) : shown(shown), console(console) {}

    Answer Show(const QString& text, const QString& caption, Icon icon) override;

private:
    UserMessages& shown;
    std::FILE* console;
};
