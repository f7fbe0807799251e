#pragma once

#include "ShippedLanguages.h"

#include "RecordingMessages.h"
#include "app/AppSettings.h"
#include "params/ParameterCtrl.h"
#include "params/ParameterItemInt.h"
#include "ui/main/CCPL_TK3x0Dlg.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The main window in one of the shipped languages, shown, its message boxes
// (and its dialogs' ones) recorded. Settings it saves land in a folder of the
// test.
class MainWindowFixture
{
public:
    MainWindowFixture()
    {
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(settingsHome.filePath("machine")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsHome.filePath("user")));
    }

    // False when the language file could not be loaded.
    bool Open(const std::string& languageName = "english")
    {
        language = LoadShippedLanguage(languageName);
        if (!language)
            return false;
        CCPL_TK3x0Dlg::Services services{settings, *language, &messages, timing};
        services.languageFolder = QStringLiteral(CPL_LANG_PROGRAM_DIR);
        services.discovery = discovery;
        services.fileChooser = fileChooser;
        services.question = question;
        services.restart = restart;
        window = std::make_unique<CCPL_TK3x0Dlg>(services);
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }

    const CCPL_TK3x0Dlg::Controls& Ui() const { return window->Ui(); }
    QString Text(const char* key) const { return language->GetText(QString::fromLatin1(key)); }

    // The first number row of the grid that can be edited now.
    CParameterItem* EditableNumberRow() const
    {
        for (const auto& group : Ui().grid->groups)
            for (const auto& row : group->children)
                if (dynamic_cast<CParameterItemInt*>(row.get()) && !(row->flags & CParameterItem::ROW_DISABLED))
                    return row.get();
        return nullptr;
    }

    // Opens the row's editor with a click on its value, as the user does.
    QLineEdit* OpenEditor(CParameterItem* row) const
    {
        CParameterCtrl* grid = Ui().grid;
        grid->grab();  // places the rows
        QTest::mouseClick(grid, Qt::LeftButton, {},
                          {row->rect.left + CParameterCtrl::nameWidth + 20, row->rect.top + 5});
        return qobject_cast<QLineEdit*>(grid->EditorWidget());
    }

    QTemporaryDir settingsHome;
    AppSettings settings;
    RecordingMessages messages;
    LinkTiming timing;
    // What the window's dialogs and file buttons are given.
    DiscoverySettings discovery;
    SettingsFileChooser* fileChooser = nullptr;
    YesNoQuestion* question = nullptr;
    ProgramRestart* restart = nullptr;
    std::unique_ptr<CLanguage> language;
    std::unique_ptr<CCPL_TK3x0Dlg> window;
};
