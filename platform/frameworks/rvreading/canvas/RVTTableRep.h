#pragma once
// A table's rep: the grid lines' strokes as its cells and its line defaults say them
// (the cell below or to the right winning an edge), drawn behind the cells' text reps.

#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"
#include "platform/frameworks/rvreading/infos/RVTTableModel.h"

class RVTTableLayout;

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
    void impl_drawInContext(GFContext* context);
    uint32_t impl_hitTestOptions() { return RVDHitTestSelf | RVDHitTestChildren; }
};
