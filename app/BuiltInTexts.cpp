#include "app/BuiltInTexts.h"

#include <QHash>

namespace {

struct BuiltIn
{
    const char* key;
    const char* text;  // UTF-8
};

// One line a key, grouped by the window that shows the text.
constexpr BuiltIn kTexts[] = {
    // Number fields of every window: the validation message.
    {"MSG_VALUE_RANGE", "Enter a whole number from %u to %u."},
    // Value input dialog: button captions.
    {"IDC_INPUT_OK", "OK"},
    {"IDC_INPUT_CANCEL", "Отмена"},
    // Discovery dialog: the list for other programs.
    {"FIND_MENU_COPY", "Copy list"},
    {"FIND_MENU_SAVE_CSV", "Save list as CSV..."},
    {"FIND_CSV_FILTER", "CSV files (*.csv);;All files (*)"},
    {"MSG_FIND_CSV_SAVE_ERR", "The list could not be written to the file\n%s"},
    // Main window: the restart after a change of language.
    {"MSG_CANT_RESTART", "The program could not be started again.\nThe new language takes effect the next time you "
                         "start it."},
    // Connection worker: a serial port the user may not open.
    {"MSG_DEV_PORT_ACCESS", "The serial port %s exists, but you may not open it.\nJoin the group that owns the port "
                            "(usually \"dialout\"), for example with\nsudo usermod -aG dialout $USER\nthen log out "
                            "and log in again."},
};

const QHash<QString, QString>& Table()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> texts;
        for (const BuiltIn& entry : kTexts)
            texts.insert(QString::fromLatin1(entry.key), QString::fromUtf8(entry.text));
        return texts;
    }();
    return table;
}

}  // namespace

const QString* BuiltInText(const QString& key)
{
    const auto& table = Table();
    const auto found = table.constFind(key);
    return found == table.constEnd() ? nullptr : &found.value();
}

QStringList BuiltInTextKeys()
{
    return Table().keys();
}
