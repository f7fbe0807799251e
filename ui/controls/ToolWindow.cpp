/*
 * Helpers for the tool windows. SetUpToolWindow gives a window its title, the dialog font and the
 * settings' background colour; SaveFileOrTell writes bytes through QSaveFile and shows an error
 * naming the path when any step fails.
 */
#include "ui/controls/ToolWindow.h"

#include "app/AppSettings.h"
#include "app/CLanguage.h"
#include "app/TextFormat.h"
#include "app/UserMessages.h"
#include "ui/controls/ColorRef.h"
#include "ui/controls/DialogUnits.h"

#include <QSaveFile>
#include <QWidget>

void SetUpToolWindow(QWidget& window, const QString& title)
{
    window.setWindowTitle(title);
    window.setFont(DialogUnits::DialogFont());
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, ColorFromColorRef(Settings().backColor));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

bool SaveFileOrTell(const QString& path, const QByteArray& bytes, UserMessages& messages, const CLanguage& language)
{
    QSaveFile file(path);
    // The chain stops at the first failure; a short write skips commit, so QSaveFile discards its
    // temporary file and the old file stays.
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!saved) {
        messages.Show(FormatText(language.GetText(QStringLiteral("MSG_SAVE_FILE_ERR")), path),
                      language.GetText(QStringLiteral("MSG_TITLE_ERROR")), UserMessages::Icon::Error);
    }
    return saved;
}
