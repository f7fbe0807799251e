#pragma once

#include <QByteArray>
#include <QString>

class CLanguage;
class QWidget;
class UserMessages;

// The program's resizable windows beside the main window (the traffic
// monitor, the live trend): the dialog font on the program's background.
void SetUpToolWindow(QWidget& window, const QString& title);

// Writes a file a tool window saves, beside the old one and renamed over it;
// tells the user when that fails ("MSG_SAVE_FILE_ERR").
bool SaveFileOrTell(const QString& path, const QByteArray& bytes, UserMessages& messages, const CLanguage& language);
