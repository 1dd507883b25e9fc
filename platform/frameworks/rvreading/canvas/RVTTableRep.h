#pragma once
// A table's rep: the table style's fill under the whole grid, each cell's fill
// (over its merge), then the grid lines' strokes as its cells and its line
// defaults say them (the cell below or to the right winning an edge), all drawn
// behind the cells' text reps. Fills are colours and gradients here.

#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"
#include "platform/frameworks/rvreading/infos/RVTTableModel.h"

class RVTTableLayout;
class RVTWPTableInfo;

class RVTTableRep : public RVDContainerRep {
public:
    RVTTableLayout* tableLayout() const;  // "tableLayout"
    // The frame of a cell in the canvas view's bounds; the null rect outside the table.
    GFRect deviceBoundsForCellAtRow_column(uint16_t row, uint16_t column) const;
    // "deviceBoundsForCellRange:": the union of the range's cells inside the table; the null rect for none.
    GFRect deviceBoundsForCellRange(RVTCellRange range) const;
    RVTTableModel* tableModel() const;    // "tableModel"
    // The table leaves scrolling to the canvas.
    void viewScrollDidChange() {}        // "viewScrollDidChange"
    void didEndScrollingOperation() {}   // "didEndScrollingOperation"
    static void obRegister(OBRegistry&);

protected:
    RVTTableRep() = default;

private:
    static constexpr int32_t kTableFillProperty = 516;
    void impl_drawInContext(GFContext* context);
    void drawFills(GFContext* context, RVTTableLayout* table, RVTWPTableInfo* info, RVTTableModel* model);
    uint32_t impl_hitTestOptions() { return RVDHitTestSelf | RVDHitTestChildren; }
};
