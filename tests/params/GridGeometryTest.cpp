/*
 * Tests the layout arithmetic of GridGeometry with fixed numbers. It covers how a control
 * rectangle splits into list, scroll strip, help panel and divider, how many rows make a page and
 * how far scrolling may go, and how one wheel event moves the position. It also checks where
 * PlaceRows puts groups and their child rows. The PlacedGroups fixture builds groups A and B with
 * two int rows each, so PlaceRows yields six placed rows, and RectOf reads back the rectangle each
 * item was given.
 */
#include "QtPrinters.h"

#include "params/GridGeometry.h"
#include "params/ParameterItemInt.h"

#include <gtest/gtest.h>

namespace {
using namespace GridGeometry;

TEST(GridGeometry, LayoutLeavesAFrameAScrollStripAndTheHelpPanel)
{
    // For a 640x480 control with a 100-pixel panel, the inner frame edge is 2 pixels in on every
    // side. The scroll strip is 15 pixels wide (623 to 638) and ends one pixel above the list
    // bottom. The panel takes the last 100 pixels above 478, so the list ends at 378. The divider
    // comes back as 317 for the 300 passed in.
    const Layout layout = LayoutFor({0, 0, 640, 480}, 100, 300);
    EXPECT_EQ(layout.list, (GridRect{2, 2, 623, 378}));
    EXPECT_EQ(layout.scrollBar, (GridRect{623, 2, 638, 377}));
    EXPECT_EQ(layout.panel, (GridRect{2, 378, 638, 478}));
    EXPECT_EQ(layout.divider, 317);

    // A panel height of 0 lets the list run down to the inner frame edge at 478 and leaves the
    // panel rectangle empty.
    const Layout noPanel = LayoutFor({0, 0, 640, 480}, 0, 300);
    EXPECT_EQ(noPanel.list.bottom, 478);
    EXPECT_TRUE(noPanel.panel.IsEmpty());
}

TEST(GridGeometry, ScrollLimitLetsTheLastRowsReachTheTop)
{
    const struct
    {
        // Page is the count of whole rows in the list: 376 / 21 gives 17, since 18 rows would need
        // 378. The limit is total - page + 1, floored at 0: 27 - 17 + 1 = 11, 17 - 17 + 1 = 1, and
        // 5 rows give 0. When no whole row fits (page 0), the limit equals the total of 27.
        int32_t listHeight, rowHeight, total, page, limit;
    } cases[] = {
        {376, 21, 27, 17, 11}, {376, 21, 17, 17, 1}, {376, 21, 5, 17, 0}, {20, 21, 27, 0, 27},
        {21, 21, 27, 1, 27},   {376, 0, 27, 0, 27},  {0, 21, 27, 0, 27},
    };
    for (const auto& c : cases) {
        Layout layout;
        layout.list = {0, 0, 100, c.listHeight};
        EXPECT_EQ(Page(layout, c.rowHeight), c.page) << c.listHeight << "/" << c.rowHeight;
        EXPECT_EQ(ScrollLimit(c.total, c.page), c.limit) << c.total << "/" << c.page;
    }
}

TEST(GridGeometry, TheWheelMovesOneRowWhateverTheDistance)
{
    const struct
    {
        // Any negative distance moves one row down, however large, and stops at the limit. A
        // positive or zero distance moves one row up and stops at 0.
        int32_t position, distance, limit, expected;
    } cases[] = {
        {0, -120, 5, 1}, {0, -360, 5, 1}, {5, -120, 5, 5}, {3, 120, 5, 2}, {3, 0, 5, 2}, {0, 120, 5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WheelPosition(c.position, c.distance, c.limit), c.expected) << c.position << " " << c.distance;
}

class PlacedGroups : public ::testing::Test
{
protected:
    // Each group gets two CParameterItemInt children named "row" with range 0..9 and value 0.
    void SetUp() override
    {
        for (const char* name : {"A", "B"}) {
            auto group = std::make_unique<CParameterItem>(name);
            for (int i = 0; i < 2; ++i)
                group->children.push_back(std::make_unique<CParameterItemInt>("row", 0, 9, 0, "", nullptr));
            groups.push_back(std::move(group));
        }
    }
    // A child of -1 selects the group's own rectangle instead of one of its children.
    GridRect RectOf(size_t group, int child) const
    {
        return child < 0 ? groups[group]->rect : groups[group]->children[size_t(child)]->rect;
    }
    std::vector<std::unique_ptr<CParameterItem>> groups;
};

TEST_F(PlacedGroups, NeighbouringRowsShareSeparatorsAndTheLastRowOfAGroupDoesNot)
{
    // With 20-pixel rows and no scroll, rows of one group sit 19 apart because they share a
    // separator line: 20, then 39. After a group's last row the next item starts 20 further on (39
    // to 59). Rectangles begin at x 15 and skip the shared line: row 0 spans 21 to 39, and the
    // group B that follows starts at 59.
    const std::vector<PlacedRow> placed = PlaceRows(groups, {0, 0, 500, 1000}, 20, 0);
    ASSERT_EQ(placed.size(), 6u);
    const int32_t tops[] = {0, 20, 39, 59, 79, 98};
    for (size_t i = 0; i < placed.size(); ++i)
        EXPECT_EQ(placed[i].y, tops[i]) << i;
    EXPECT_EQ(RectOf(0, -1), (GridRect{15, 0, 500, 20}));
    EXPECT_EQ(RectOf(0, 0), (GridRect{15, 21, 500, 39}));
    EXPECT_EQ(RectOf(0, 1), (GridRect{15, 40, 500, 58}));
    EXPECT_TRUE(placed[2].lastInGroup);
    EXPECT_FALSE(placed[1].lastInGroup);
    EXPECT_TRUE(placed[3].isGroup);
}

TEST_F(PlacedGroups, RowsScrolledAboveOrBelowTheAreaGetEmptyRectangles)
{
    // A non-empty rectangle is set first, so an empty rectangle afterwards shows that PlaceRows
    // cleared it.
    for (auto& group : groups)
        group->rect = {1, 1, 2, 2};
    const std::vector<PlacedRow> placed = PlaceRows(groups, {0, 0, 500, 45}, 20, 2);
    // Skipped: group A and its first row. Visible: A's last row at 0, group B
    // at 20, B's first row at 40 (it starts inside and is drawn in full).
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_TRUE(RectOf(0, -1).IsEmpty());
    EXPECT_TRUE(RectOf(0, 0).IsEmpty());
    EXPECT_EQ(RectOf(0, 1), (GridRect{15, 1, 500, 19}));
    EXPECT_EQ(RectOf(1, -1), (GridRect{15, 20, 500, 40}));
    // B's first row starts at 40 inside the 45-pixel area, yet its rectangle runs to 59 past the
    // bottom.
    EXPECT_EQ(RectOf(1, 0), (GridRect{15, 41, 500, 59}));
    // B's last row would start at 59, below the area, so it is cleared like the scrolled-off rows.
    EXPECT_TRUE(RectOf(1, 1).IsEmpty());
}
}  // namespace
