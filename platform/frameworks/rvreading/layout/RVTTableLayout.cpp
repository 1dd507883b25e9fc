/*
 * Places a table's cells on a grid of summed row heights and column widths and makes a text layout
 * for each cell with a storage. The frames are worked out once, when the children are made, and
 * kept by child. When a cell's RVWPLayout computes its geometry and this table is its provider, it
 * gets that frame and lays its text out in the frame's size. The canvas frame of a range comes
 * from the same grid sums.
 */
#include "RVTTableLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVTWPTableInfo.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"

#include <numeric>

OB_REGISTERS(RVTTableLayout);

Ref<RVTTableLayout> RVTTableLayout::makeWithInfo(RVDInfo* info) {
    Ref<RVTTableLayout> layout = adopt(new RVTTableLayout());
    layout->initWithInfo(info);
    return layout;
}

RVTWPTableInfo* RVTTableLayout::tableInfo() const { return dynamic_cast<RVTWPTableInfo*>(info()); }

GFRect RVTTableLayout::frameOfCellAtRow_column(uint16_t row, uint16_t column) const {
    RVTWPTableInfo* table = tableInfo();
    // Rows and columns count from zero, so an index equal to the count is already outside.
    if (!table || row >= table->numberOfRows() || column >= table->numberOfColumns()) return GFRectNull;
    const auto& heights = table->rowHeights();
    const auto& widths = table->columnWidths();
    // With heights 20, 30 and 40, row 2 starts at y 50 and is 40 high.
    const double y = std::accumulate(heights.begin(), heights.begin() + row, 0.0);
    const double x = std::accumulate(widths.begin(), widths.begin() + column, 0.0);
    return {{x, y}, {widths[column], heights[row]}};
}

GFRect RVTLayoutGetCanvasFrameForRange(const RVTTableLayout* layout, RVTCellRange range) {
    RVTWPTableInfo* table = layout ? layout->tableInfo() : nullptr;
    if (!table) return GFRectNull;
    // The range is cut to the table first, so that both corner cells exist and the counts below
    // are at least one.
    const RVTCellRange inside = table->tableModel()->rangeIntersectingTable(range);
    if (inside.isEmpty()) return GFRectNull;
    const GFRect first = layout->frameOfCellAtRow_column(inside.origin.row, inside.origin.column);
    // The last cell is the origin plus the count less one: three rows from row 1 end at row 3.
    const GFRect last = layout->frameOfCellAtRow_column(uint16_t(inside.origin.row + inside.size.numberOfRows - 1),
                                                        uint16_t(inside.origin.column + inside.size.numberOfColumns - 1));
    // Cells lie on a grid, so the union of the two corner cells covers all the cells between them.
    return layout->rectInRoot(GFRectUnion(first, last));
}

void RVTTableLayout::impl_updateChildrenFromInfo() {
    RVTWPTableInfo* table = tableInfo();
    // Children that exist are left as they are; cells are made only while there are none.
    if (!table || !children().empty()) return;
    std::vector<Ref<RVDAbstractLayout>> cells;
    for (uint16_t r = 0; r < table->numberOfRows(); ++r)
        for (uint16_t c = 0; c < table->numberOfColumns(); ++c)
            if (RVWPStorage* storage = table->cellStorageAtRow_column(r, c)) {
                // The cell shares the table's info, so its text must be handed over: the info
                // alone could not tell which cell is meant.
                Ref<RVWPLayout> cell = RVWPLayout::makeWithInfo_storage(table, storage);
                _cellFrames[cell.get()] = frameOfCellAtRow_column(r, c);
                cells.push_back(cell);
            }
    setChildren(std::move(cells));
}

Ref<RVDLayoutGeometry> RVTTableLayout::layoutGeometryForLayout(RVDLayout* child) {
    // The child's address is the key, so a layout this table did not make has no entry and gets
    // null.
    auto it = _cellFrames.find(child);
    return it == _cellFrames.end() ? nullptr : RVDLayoutGeometry::makeWithFrame(it->second);
}

void RVTTableLayout::obRegister(OBRegistry& r) {
    r.def<RVTTableLayout, RVDLayout>("RVTTableLayout")
        .factory([] { return Ref<OBObject>(adopt(new RVTTableLayout())); })
        .adopts("RVDLayoutGeometryProvider")
        .exposed("tableInfo", &RVTTableLayout::tableInfo)
        .exposed("layoutGeometryForLayout:", &RVTTableLayout::layoutGeometryForLayout)
        .dispatched("updateChildrenFromInfo", &RVTTableLayout::impl_updateChildrenFromInfo);
}
