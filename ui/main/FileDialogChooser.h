/*
 * Adapts SettingsFileChooser to Qt file dialogs parented to the given window.
 */
#pragma once

#include "model/SettingsFileChooser.h"

#include <QPointer>
#include <QWidget>

// The file dialogs of device-settings files, owned by a window.
class FileDialogChooser : public SettingsFileChooser
{
public:
    explicit FileDialogChooser(QWidget* owner) : owner_(owner) {}

    QString ChooseSaveFile(const QString& filter, const QString& defaultSuffix) override;
    QString ChooseOpenFile(const QString& filter, const QString& defaultSuffix) override;

private:
    QString Choose(bool save, const QString& filter, const QString& defaultSuffix);

    // A QPointer turns null once the owner is destroyed, so later dialogs then open without a
    // parent.
    QPointer<QWidget> owner_;
};
