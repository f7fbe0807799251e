#pragma once

#include "ShippedLanguages.h"

#include "RecordingMessages.h"
#include "app/AppSettings.h"
#include "params/ParameterCtrl.h"
#include "params/ParameterItemInt.h"
#include "ui/main/CCPL_TK3x0Dlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The main window in one of the shipped languages, shown, its message boxes
// recorded.
class MainWindowFixture
{
public:
    // False when the language file could not be loaded.
    bool Open(const std::string& languageName = "english")
    {
        language = LoadShippedLanguage(languageName);
        if (!language)
            return false;
        window = std::make_unique<CCPL_TK3x0Dlg>(CCPL_TK3x0Dlg::Services{settings, *language, &messages, timing});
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

    AppSettings settings;
    RecordingMessages messages;
    LinkTiming timing;
    std::unique_ptr<CLanguage> language;
    std::unique_ptr<CCPL_TK3x0Dlg> window;
};
