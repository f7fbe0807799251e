#pragma once

#include <QString>

// The file dialogs of device-settings files. Both show the given filter
// (a language text) and add defaultSuffix to a name typed without one; an
// empty result means the user cancelled.
class SettingsFileChooser
{
public:
    // Asks before overwriting an existing file.
    virtual QString ChooseSaveFile(const QString& filter, const QString& defaultSuffix) = 0;
    // Offers existing files only.
    virtual QString ChooseOpenFile(const QString& filter, const QString& defaultSuffix) = 0;

protected:
    ~SettingsFileChooser() = default;
};
