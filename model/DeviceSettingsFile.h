#pragma once

#include "params/ParameterGroups.h"

#include <QDateTime>

#include <functional>

class CGridWindow;
class CLanguage;
class ModelSelector;
class SettingsFileChooser;
class UserMessages;
class YesNoQuestion;

// Device-settings files: the values of every register row of the grid, keyed
// by register address and layout ("address:kind") so that a file does not
// depend on the language, plus a few lines describing the file itself.
class DeviceSettingsFile
{
public:
    // The moment a save starts, in coordinated universal time.
    using Clock = std::function<QDateTime()>;

    DeviceSettingsFile(ParameterGroups& groups, CGridWindow& grid, const CLanguage& language,
                       const ModelSelector& selector, SettingsFileChooser& chooser, UserMessages& messages,
                       YesNoQuestion& question, Clock clock = &QDateTime::currentDateTimeUtc);

    // Asks for a file and writes it; every saved row counts as unchanged
    // afterwards, but only once the whole file is on disk.
    void SaveSettingsToFile();

    // Asks for a file, shows what it says about itself and, on Yes, puts its
    // values into the rows. Rows keep their stored values (so loaded values
    // show as changed) and their enabled state: no rules are applied.
    void LoadSettingsFromFile();

private:
    ParameterGroups& groups_;
    CGridWindow& grid_;
    const CLanguage& language_;
    const ModelSelector& selector_;
    SettingsFileChooser& chooser_;
    UserMessages& messages_;
    YesNoQuestion& question_;
    Clock clock_;
};
