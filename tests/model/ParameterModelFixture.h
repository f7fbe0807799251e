#pragma once

#include "ModelTestDoubles.h"
#include "RecordingMessages.h"
#include "app/CLanguage.h"
#include "model/ParameterModel.h"
#include "params/ParameterGroups.h"

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

// The parameter model wired the way the main window wires it, on a Grid
// that holds the groups and is their window, with the shipped language file
// of the given name, a fixed clock and recorded dialogs and message boxes.
template <class Grid>
class BasicParameterModelWorld
{
public:
    static inline const QDateTime kSaveTime = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3), Qt::UTC);

    explicit BasicParameterModelWorld(const char* languageFile = "english.lng")
    {
        loaded = language.Load(QStringLiteral(CPL_SOURCE_DIR "/resources/lang/") + QString::fromLatin1(languageFile));
    }

    QString Text(const QString& key) const { return language.GetText(key); }

    // A parameter row found the way the rules find it: by the texts of its
    // group's title key and of its own name key.
    CParameterItem* Row(const char* groupKey, const char* keyStem) const
    {
        return FindItem(grid.groups, Text(QString::fromLatin1(groupKey)), Text(QString::fromLatin1(keyStem) + "_N"));
    }

    void Build(int entry)
    {
        selector.entry = entry;
        model.BuildParameterCatalogue();
    }

    CLanguage language;
    bool loaded = false;
    Grid grid;
    FakeSelector selector;
    FakeLink link;
    FakeChooser chooser;
    RecordingMessages messages;
    ScriptedQuestion question;
    ParameterModel model{
        {grid.groups, grid, selector, link, chooser, messages, question}, language, [] { return kSaveTime; }};
};

// Without a window: what the model asks of the grid is recorded.
using ParameterModelWorld = BasicParameterModelWorld<RecordingGrid>;
