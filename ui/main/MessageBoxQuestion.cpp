/*
 * Asks in a modal Yes/No box where Enter and Escape both answer No; an owner window that is gone
 * leaves the box unowned.
 */
#include "ui/main/MessageBoxQuestion.h"

#include <QMessageBox>

bool MessageBoxQuestion::AskYesNo(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Yes | QMessageBox::No, owner_.data());
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
