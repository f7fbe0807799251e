/*
 * Builds a real CParameterCtrl in a shown, active window and gives the tests the steps they
 * repeat. These are: paint so each row gets its rect, click at fixed offsets inside a row's name
 * or value cell, and count parameterChanged signals. Hit-testing depends on the rects, so Open
 * paints before it clicks; a row that was never painted, or was scrolled away, has no usable rect.
 */
#pragma once

#include "SampleCatalogue.h"

#include "params/ParameterCtrl.h"
#include "params/ParameterItemDouble.h"
#include "params/ParameterItemInt.h"
#include "params/ParameterItemList.h"
#include "params/ParameterItemPassword.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>

// A host window with the grid and one other focusable control. The grid
// holds a group of rows with the ranges the edge cases need, followed by the
// TK-310 parameter set.
class GridFixture : public ::testing::Test
{
protected:
    // The order must match the pushes in SetUp, since Edge uses the enum value as the child index
    // within group 0.
    enum EdgeRow { IntRow, DoubleRow, PasswordRow, TenEntryList, TwoEntryList, GappedList, EmptyList };

    void SetUp() override
    {
        host.resize(700, 560);
        grid = new CParameterCtrl(&host);
        grid->setGeometry(10, 10, 640, 480);
        other = new QLineEdit(&host);
        other->setGeometry(10, 510, 200, 24);
        auto edge = std::make_unique<CParameterItem>("Edge cases");
        edge->children.push_back(std::make_unique<CParameterItemInt>("Percent", 0, 100, 50, "", nullptr));
        edge->children.push_back(std::make_unique<CParameterItemDouble>("Correction", 1, "", nullptr, -9.9, 9.9, -9.9));
        edge->children.push_back(std::make_unique<CParameterItemPassword>("Password", "zetra", 8, "", nullptr));
        edge->children.push_back(std::make_unique<CParameterItemList>(
            "Ten entries", "0=a|1=b|2=c|3=d|4=e|5=f|6=g|7=h|8=i|9=j", 7, "", nullptr));
        edge->children.push_back(std::make_unique<CParameterItemList>("Two entries", "0=Off|1=On", 0, "", nullptr));
        // Keys 0, 1 and 4, with 4 current: the tests expect the list to open at position 2, so
        // keys and positions differ.
        edge->children.push_back(std::make_unique<CParameterItemList>("Gapped", "0=A|1=B|4=C", 4, "", nullptr));
        // With no entries, the tests expect a zero-height list that keeps the value 0.
        edge->children.push_back(std::make_unique<CParameterItemList>("No entries", "", 0, "", nullptr));
        grid->groups.push_back(std::move(edge));
        FillSampleCatalogue(*grid);
        QObject::connect(grid, &CParameterCtrl::parameterChanged, [this] { ++notifications; });
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        // The focus starts outside the grid, on the same control the focus-loss cases later move
        // it back to.
        other->setFocus();
        Paint();
    }

    // Paints once, which places every row.
    QImage Paint() { return grid->grab().toImage(); }

    CParameterItem* Edge(EdgeRow row) const { return grid->groups[0]->children[size_t(row)].get(); }
    CParameterItem* Row(size_t group, size_t row) const { return grid->groups[group]->children[row].get(); }

    QPoint NamePoint(const CParameterItem* row) const { return {row->rect.left + 20, row->rect.top + 5}; }
    QPoint ValuePoint(const CParameterItem* row) const
    {
        return {row->rect.left + CParameterCtrl::nameWidth + 20, row->rect.top + 5};
    }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseClick(grid, button, {}, at); }

    // Opens the row's editor with a click on its value.
    QWidget* Open(CParameterItem* row)
    {
        Paint();
        Click(ValuePoint(row));
        // Uses EXPECT rather than ASSERT, so the helper still returns the editor, possibly null,
        // for the caller's own check.
        EXPECT_TRUE(row->flags & CParameterItem::ROW_EDITING) << row->name.toStdString();
        return grid->EditorWidget();
    }
    // Null for list editors, since qobject_cast to QLineEdit fails for them.
    QLineEdit* OpenLine(CParameterItem* row) { return qobject_cast<QLineEdit*>(Open(row)); }

    // Returns the count and resets it, so each check sees only the signals sent since the last
    // one.
    int TakeNotifications() { return std::exchange(notifications, 0); }
    // One commit reaches the host once, or twice when it re-enters.
    void ExpectOneCommitNotified()
    {
        const int count = TakeNotifications();
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 2);
    }

    QWidget host;
    CParameterCtrl* grid = nullptr;
    QLineEdit* other = nullptr;
    int notifications = 0;
};
