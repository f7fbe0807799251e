/*
 * Computes the grid's pixel layout from a client rectangle and maps scroll positions and clicks to
 * rows. LayoutFor splits the area into list, scroll bar and bottom panel. Page and ScrollLimit
 * turn the list height into a scroll range over TotalRows. PlaceRows writes every row's rect, and
 * Click later tests against those rects. Both walk groups and children in the same order and count
 * one row each for skip, so Click must get the skip that PlaceRows used.
 */
#include "params/GridGeometry.h"

#include "params/ParameterItem.h"

namespace GridGeometry {
Layout LayoutFor(const GridRect& client, int32_t panelHeight, int32_t nameWidth)
{
    // The frame width comes off every side first.
    const GridRect inner{client.left + frameWidth, client.top + frameWidth, client.right - frameWidth,
                         client.bottom - frameWidth};
    Layout layout;
    layout.list = {inner.left, inner.top, inner.right - scrollBarWidth, inner.bottom - panelHeight};
    layout.scrollBar = {inner.right - scrollBarWidth, inner.top, inner.right, inner.bottom - panelHeight - 1};
    layout.panel = {inner.left, inner.bottom - panelHeight, inner.right, inner.bottom};
    // The name column starts after the indent, so the divider is at indent plus name width from
    // the list's left edge.
    layout.divider = layout.list.left + indentWidth + nameWidth;
    return layout;
}

int32_t Page(const Layout& layout, int32_t rowHeight)
{
    if (rowHeight <= 0 || layout.list.Height() <= 0)
        return 0;
    // Only whole rows count: a 100-pixel list with 18-pixel rows gives a page of 5.
    return layout.list.Height() / rowHeight;
}

int32_t ScrollLimit(int32_t totalRows, int32_t page)
{
    // Example: 40 rows and a page of 10 give a limit of 31; a page of 0 or 1 gives the row count
    // itself, and 5 rows with a page of 10 give 0.
    const int32_t limit = page > 1 ? totalRows - (page - 1) : totalRows;
    return limit < 0 ? 0 : limit;
}

int32_t TotalRows(const std::vector<std::unique_ptr<CParameterItem>>& groups)
{
    int32_t total = 0;
    for (const std::unique_ptr<CParameterItem>& group : groups)
        total += 1 + int32_t(group->children.size());
    return total;
}

int32_t WheelPosition(int32_t position, int32_t wheelDistance, int32_t limit)
{
    // Only the sign matters. A negative distance moves one row on, up to limit; any other
    // distance, 0 included, moves one row back, down to 0.
    if (wheelDistance < 0)
        return position < limit ? position + 1 : position;
    return position > 0 ? position - 1 : position;
}

std::vector<PlacedRow> PlaceRows(const std::vector<std::unique_ptr<CParameterItem>>& groups, const GridRect& list,
                                 int32_t rowHeight, int32_t skip)
{
    std::vector<PlacedRow> placed;
    int32_t y = list.top;
    const int32_t left = list.left + indentWidth;
    for (const std::unique_ptr<CParameterItem>& group : groups) {
        // Skipped rows and rows below the list get an empty rect, so no rect from an earlier
        // placement stays behind.
        if (skip > 0) {
            group->rect = {};
            --skip;
        } else if (y < list.bottom) {
            group->rect = {left, y, list.right, y + rowHeight};
            placed.push_back({group.get(), y, true, false});
            y += rowHeight;
        } else {
            group->rect = {};
        }
        const size_t count = group->children.size();
        for (size_t j = 0; j < count; ++j) {
            CParameterItem* child = group->children[j].get();
            if (skip > 0) {
                child->rect = {};
                --skip;
            } else if (y >= list.bottom) {
                child->rect = {};
            } else {
                const bool last = j + 1 == count;
                // A child's rect leaves out one pixel at top and bottom for the separator lines.
                // Example: with rows 20 high, a group at 0 with two children places rows at 0, 20
                // and 39, and the next group at 59.
                child->rect = {left, y + 1, list.right, y + rowHeight - 1};
                placed.push_back({child, y, false, last});
                // Neighbouring rows share their separator line.
                y += last ? rowHeight : rowHeight - 1;
            }
        }
    }
    return placed;
}

ClickResult Click(const std::vector<std::unique_ptr<CParameterItem>>& groups, int32_t skip, int32_t x, int32_t y,
                  int32_t nameWidth)
{
    ClickResult result;
    for (const std::unique_ptr<CParameterItem>& group : groups) {
        // Every row loses its selection before being tested, so only rows hit by this click end up
        // selected.
        group->flags &= ~CParameterItem::ROW_SELECTED;
        // Skipped rows are passed over by count, just as PlaceRows skips them.
        if (skip > 0) {
            --skip;
        } else if (group->rect.Contains(x, y)) {
            group->flags |= CParameterItem::ROW_SELECTED;
            result.selected = group.get();
        }
        for (const std::unique_ptr<CParameterItem>& child : group->children) {
            child->flags &= ~CParameterItem::ROW_SELECTED;
            if (skip > 0) {
                --skip;
            } else if (child->rect.Contains(x, y) && x > child->rect.left) {
                child->flags |= CParameterItem::ROW_SELECTED;
                result.selected = child.get();
                constexpr uint32_t blocking = CParameterItem::ROW_DISABLED | CParameterItem::ROW_EDITING;
                // An editor opens only for a click right of the name column, on a row that is
                // neither disabled nor already being edited.
                if (x > child->rect.left + nameWidth && !(child->flags & blocking))
                    result.toEdit = child.get();
            }
        }
    }
    return result;
}
}  // namespace GridGeometry
