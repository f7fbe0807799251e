#pragma once

#include "model/CatalogueBuilder.h"
#include "model/DependencyRules.h"
#include "model/DeviceSettingsFile.h"

// The parameter model as the main window holds it: one object whose methods
// the window's handlers of the same names delegate to.
class ParameterModel
{
public:
    struct Window
    {
        ParameterGroups& groups;
        CGridWindow& grid;
        ModelSelector& selector;
        const DeviceLinkStatus& link;
        SettingsFileChooser& chooser;
        UserMessages& messages;
        YesNoQuestion& question;
    };

    ParameterModel(const Window& window, const CLanguage& language,
                   DeviceSettingsFile::Clock clock = &QDateTime::currentDateTimeUtc);

    void BuildParameterCatalogue() { builder_.BuildParameterCatalogue(); }
    void FreeRegisterDescriptors() { builder_.FreeRegisterDescriptors(); }
    int OnParameterChanged() { return rules_.OnParameterChanged(); }
    void SaveSettingsToFile() { file_.SaveSettingsToFile(); }
    void LoadSettingsFromFile() { file_.LoadSettingsFromFile(); }

private:
    DependencyRules rules_;
    CatalogueBuilder builder_;
    DeviceSettingsFile file_;
};
