/*
 * Both public choosers run one modal QFileDialog that differs only in accept mode and file mode;
 * an empty string means the user cancelled or picked nothing.
 */
#include "ui/main/FileDialogChooser.h"

#include <QFileDialog>

QString FileDialogChooser::ChooseSaveFile(const QString& filter, const QString& defaultSuffix)
{
    return Choose(true, filter, defaultSuffix);
}

QString FileDialogChooser::ChooseOpenFile(const QString& filter, const QString& defaultSuffix)
{
    return Choose(false, filter, defaultSuffix);
}

QString FileDialogChooser::Choose(bool save, const QString& filter, const QString& defaultSuffix)
{
    QFileDialog dialog(owner_.data(), QString(), QString(), filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a new name, while opening accepts only a file that exists.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Asking before an existing file is replaced is the dialog's default.
    dialog.setDefaultSuffix(defaultSuffix);
    // A rejected dialog and an empty selection both give an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
