/*
 * Writes each message as "program: caption: text" to the console stream and flushes it, then hands
 * it to the wrapped messages and returns their answer.
 */
#include "ui/main/ConsoleEchoMessages.h"

#include "ui/main/ProgramName.h"

UserMessages::Answer ConsoleEchoMessages::Show(const QString& text, const QString& caption, Icon icon)
{
    std::fprintf(console, "%s: %s: %s\n", kProgramName, caption.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
    std::fflush(console);
    return shown.Show(text, caption, icon);
}
