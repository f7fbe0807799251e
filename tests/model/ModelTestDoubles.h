#pragma once

#include "model/DeviceLinkStatus.h"
#include "model/ModelSelector.h"
#include "model/SettingsFileChooser.h"
#include "model/YesNoQuestion.h"
#include "params/GridWindow.h"
#include "params/ParameterGroups.h"

#include <QString>

#include <vector>

// Stand-ins for the main window's grid, model selector, link, file dialogs
// and Yes/No box, each recording what the parameter model asked of it.

// The grid's group list and, in calls, what was asked of its window in
// order; a scroll range update notes how many groups the list held then.
class RecordingGrid final : public CGridWindow
{
public:
    ParameterGroups groups;
    QString title;
    bool enabled = true;
    std::vector<QString> calls;

    void Clear() override
    {
        calls.push_back(QStringLiteral("Clear"));
        groups.clear();
    }
    void SetTitle(const QString& text) override
    {
        calls.push_back(QStringLiteral("SetTitle ") + text);
        title = text;
    }
    QString GetTitle() const override { return title; }
    void UpdateScrollRange() override { calls.push_back(QStringLiteral("UpdateScrollRange %1").arg(groups.size())); }
    void Repaint() override { calls.push_back(QStringLiteral("Repaint")); }
    void EnableWindow(bool enable) override
    {
        calls.push_back(enable ? QStringLiteral("Enable") : QStringLiteral("Disable"));
        enabled = enable;
    }
};

class FakeSelector final : public ModelSelector
{
public:
    int entry = 0;
    int SelectedEntry() const override { return entry; }
    void SelectEntry(int newEntry) override { entry = newEntry; }
};

class FakeLink final : public DeviceLinkStatus
{
public:
    bool online = false;
    uint16_t modelId = 0;
    bool IsDeviceOnline() const override { return online; }
    uint16_t DeviceModelId() const override { return modelId; }
};

class FakeChooser final : public SettingsFileChooser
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

class ScriptedQuestion final : public YesNoQuestion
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
