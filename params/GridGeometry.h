#pragma once

#include "params/GridRect.h"

#include <cstdint>
#include <memory>
#include <vector>

class CParameterItem;

// Where the parts of the parameter grid go and which rows a scroll position
// and a click reach. Needs no window.
namespace GridGeometry {
constexpr int32_t frameWidth = 2;
constexpr int32_t scrollBarWidth = 15;
constexpr int32_t indentWidth = 15;

struct Layout
{
    GridRect list;        // the rows
    GridRect scrollBar;   // the strip right of the rows
    GridRect panel;       // the help panel under the rows
    int32_t divider = 0;  // x of the line between name and value column
};
Layout LayoutFor(const GridRect& client, int32_t panelHeight, int32_t nameWidth);

// Whole rows the list area shows; the scroll bar's page.
int32_t Page(const Layout& layout, int32_t rowHeight);
// The largest scroll position: the last rows followed by empty space.
int32_t ScrollLimit(int32_t totalRows, int32_t page);
// Group rows plus all their children.
int32_t TotalRows(const std::vector<std::unique_ptr<CParameterItem>>& groups);
// One row per wheel notice: down for a negative distance, else up.
int32_t WheelPosition(int32_t position, int32_t wheelDistance, int32_t limit);

struct PlacedRow
{
    CParameterItem* row = nullptr;
    int32_t y = 0;  // top of the row's band
    bool isGroup = false;
    bool lastInGroup = false;  // the last child draws a bottom line too
};
// Gives every row its rectangle for the scroll position skip (empty for rows
// above or below the list area) and returns the visible rows in order.
std::vector<PlacedRow> PlaceRows(const std::vector<std::unique_ptr<CParameterItem>>& groups, const GridRect& list,
                                 int32_t rowHeight, int32_t skip);

struct ClickResult
{
    CParameterItem* selected = nullptr;
    CParameterItem* toEdit = nullptr;
};
// Moves the selection mark to the row under (x, y) as last placed. A click
// right of the name column of an enabled parameter row that is not open
// asks for its editor; the row's left-most pixel column does nothing.
ClickResult Click(const std::vector<std::unique_ptr<CParameterItem>>& groups, int32_t skip, int32_t x, int32_t y,
                  int32_t nameWidth);
}  // namespace GridGeometry
