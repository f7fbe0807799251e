#pragma once

#include "model/DeviceLinkStatus.h"
#include "model/ModelSelector.h"
#include "model/SettingsFileChooser.h"
#include "model/YesNoQuestion.h"

#include <QString>

// Stand-ins for the main window's model selector, link, file dialogs and
// Yes/No box, each recording what the parameter model asked of it.

class FakeSelector : public ModelSelector
{
public:
    int entry = 0;
    int SelectedEntry() const override { return entry; }
    void SelectEntry(int newEntry) override { entry = newEntry; }
};

class FakeLink : public DeviceLinkStatus
{
public:
    bool online = false;
    uint16_t modelId = 0;
    bool IsDeviceOnline() const override { return online; }
    uint16_t DeviceModelId() const override { return modelId; }
};

class FakeChooser : public SettingsFileChooser
{
public:
    QString path;  // empty: the user cancels
    QString lastFilter;
    QString lastSuffix;
    int saveDialogs = 0;
    int openDialogs = 0;

    QString ChooseSaveFile(const QString& filter, const QString& defaultSuffix) override
    {
        return Answer(saveDialogs, filter, defaultSuffix);
    }
    QString ChooseOpenFile(const QString& filter, const QString& defaultSuffix) override
    {
        return Answer(openDialogs, filter, defaultSuffix);
    }

private:
    QString Answer(int& dialogs, const QString& filter, const QString& defaultSuffix)
    {
        ++dialogs;
        lastFilter = filter;
        lastSuffix = defaultSuffix;
        return path;
    }
};

class ScriptedQuestion : public YesNoQuestion
{
public:
    bool answer = true;
    int asked = 0;
    QString lastText;
    QString lastCaption;

    bool AskYesNo(const QString& text, const QString& caption) override
    {
        ++asked;
        lastText = text;
        lastCaption = caption;
        return answer;
    }
};
