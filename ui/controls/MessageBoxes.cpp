/*
 * Shows program messages in a modal QMessageBox on the owner window. BoxIcon maps the program's
 * icon kinds to box icons, and Show picks Yes/No or OK by whether the icon asks a question.
 */
#include "ui/controls/MessageBoxes.h"

#include <QMessageBox>

namespace {

QMessageBox::Icon BoxIcon(UserMessages::Icon icon)
{
    switch (icon) {
    case UserMessages::Icon::Error:
        return QMessageBox::Critical;
    case UserMessages::Icon::Warning:
    case UserMessages::Icon::WarningQuestion:
        return QMessageBox::Warning;
    case UserMessages::Icon::Information:
        return QMessageBox::Information;
    case UserMessages::Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

UserMessages::Answer MessageBoxes::Show(const QString& text, const QString& caption, Icon icon)
{
    // owner_ is a QPointer, so an owner destroyed since gives null and the box has no parent.
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::NoButton, owner_.data());
    if (IsQuestion(icon)) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int pressed = box.exec();
    // An OK-only box counts as Ok however it was closed.
    if (!IsQuestion(icon))
        return Answer::Ok;
    return pressed == QMessageBox::Yes ? Answer::Yes : Answer::No;
}
