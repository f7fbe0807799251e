// Where the keyboard focus goes when an in-place editor closes. The grid
// never takes the focus itself; the editor does while it is open, and gives
// it back afterwards rather than letting the toolkit pass it on to the next
// control in the tab order (in the main window, the model selector, where
// the next arrow key would switch the model and rebuild the grid).

#include "params/ParameterCtrl.h"
#include "params/ParameterItemInt.h"
#include "params/ParameterItemList.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A window whose first control in the tab order is a drop-down list, then
// the grid, then an edit field.
class GridFocus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(700, 600);
        selector = new QComboBox(&host);
        selector->setGeometry(10, 10, 200, 24);
        selector->addItems({"first", "second", "third"});
        grid = new CParameterCtrl(&host);
        grid->setGeometry(10, 50, 640, 480);
        field = new QLineEdit(&host);
        field->setGeometry(10, 550, 200, 24);
        auto group = std::make_unique<CParameterItem>("Group");
        group->children.push_back(std::make_unique<CParameterItemInt>("Number", 0, 1000, 5, "", nullptr));
        group->children.push_back(std::make_unique<CParameterItemList>("Choice", "0=Off|1=On", 0, "", nullptr));
        grid->groups.push_back(std::move(group));
        grid->UpdateScrollRange();
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    CParameterItem* Row(size_t index) const { return grid->groups[0]->children[index].get(); }

    QWidget* Open(CParameterItem* row)
    {
        grid->grab();  // places the rows
        QTest::mouseClick(grid, Qt::LeftButton, {},
                          {row->rect.left + CParameterCtrl::nameWidth + 20, row->rect.top + 5});
        QWidget* editor = grid->EditorWidget();
        EXPECT_NE(editor, nullptr) << row->name.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), editor);
        return editor;
    }

    // An arrow key as the user would press it now.
    void PressDown()
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &host;
        QTest::keyClick(target, Qt::Key_Down);
    }

    QWidget host;
    QComboBox* selector = nullptr;
    CParameterCtrl* grid = nullptr;
    QLineEdit* field = nullptr;
};

TEST_F(GridFocus, TheControlThatHadTheFocusGetsItBack)
{
    enum Way { Enter, Escape, HostCommit, ClickOnGrid, ListPick };
    const struct
    {
        const char* what;
        size_t row;
        Way way;
    } cases[] = {
        {"Enter", 0, Enter},
        {"Escape", 0, Escape},
        {"the host's commit", 0, HostCommit},
        {"a click on the grid's empty space", 0, ClickOnGrid},
        {"an item picked from a list", 1, ListPick},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        field->setFocus();
        QWidget* editor = Open(Row(c.row));
        ASSERT_NE(editor, nullptr);
        switch (c.way) {
        case Enter:
            QTest::keyClick(editor, Qt::Key_Return);
            break;
        case Escape:
            QTest::keyClick(editor, Qt::Key_Escape);
            break;
        case HostCommit:
            grid->CommitEdit();
            break;
        case ClickOnGrid:
            QTest::mouseClick(grid, Qt::LeftButton, {}, {20, grid->height() - CParameterCtrl::panelHeight - 10});
            break;
        case ListPick: {
            auto* list = qobject_cast<QListWidget*>(editor);
            ASSERT_NE(list, nullptr);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
            break;
        }
        }
        EXPECT_EQ(grid->EditorWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), field);
        PressDown();
        EXPECT_EQ(selector->currentIndex(), 0);
    }
}

TEST_F(GridFocus, WithNoControlToGoBackToTheWindowKeepsTheFocus)
{
    enum Before { Nothing, Disabled, Hidden, Deleted };
    const struct
    {
        const char* what;
        Before before;
    } cases[] = {
        {"nothing had the focus", Nothing},
        {"the control was disabled meanwhile", Disabled},
        {"the control was hidden meanwhile", Hidden},
        {"the control was deleted meanwhile", Deleted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* before = new QLineEdit(&host);
        before->setGeometry(300, 550, 100, 24);
        before->show();
        if (c.before == Nothing) {
            before->setFocus();
            before->clearFocus();
        } else {
            before->setFocus();
        }
        QWidget* editor = Open(Row(0));
        ASSERT_NE(editor, nullptr);
        switch (c.before) {
        case Nothing:
            break;
        case Disabled:
            before->setEnabled(false);
            break;
        case Hidden:
            before->hide();
            break;
        case Deleted:
            delete before;
            before = nullptr;
            break;
        }
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(grid->EditorWidget(), nullptr);
        EXPECT_EQ(host.focusWidget(), nullptr);
        PressDown();
        EXPECT_EQ(selector->currentIndex(), 0);
        delete before;
    }
}

}  // namespace
