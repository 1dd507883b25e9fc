#pragma once
// A table's rep: the table style's fill under the whole grid, each cell's fill
// (over its merge), then the grid lines' strokes as its cells and its line
// defaults say them (the cell below or to the right winning an edge), all drawn
// behind the cells' text reps. Fills are colours and gradients here.

#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/canvas/RVTTableChrome.h"
#include "platform/frameworks/rvreading/infos/RVTTableInfo.h"
#include "platform/frameworks/rvreading/infos/RVTTableModel.h"
#include "platform/frameworks/rvreading/infos/RVTTableSelection.h"

#include <utility>
#include <vector>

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
    // Cells, their selection and the header bands (asked by taps and the screen reader).
    RVTTableInfo* tableInfo() const;                    // "tableInfo"
    RVTMasterLayout* masterLayout() const;              // "masterLayout": the info's
    RVTTableChrome* tableChrome();                      // "tableChrome": none while the bands are hidden
    OBObject* canvasView() const;                       // "canvasView": the canvas controller's
    RVTTableSelection* editorSelection() const noexcept { return _selection.get(); }  // "editorSelection"
    RVTCellRegion* selectionRegion() const;             // "selectionRegion": none without a selection
    // "p_setSelection:mode:atPoint:": the cells selected (none clears); the layout master hears of it.
    void p_setSelection_mode_atPoint(RVTTableSelection* selection, int32_t mode, GFPoint point);
    // "beginTextEditingAtCellID:": the cell becomes the info's editing cell, selected; false outside the table.
    bool beginTextEditingAtCellID(RVTCellID cell);
    void endEditingCell();                              // "endEditingCell"
    // The cell under an unscaled canvas point; a point on a header band names its row (column 0xFF) or column
    // (row 0xFFFF) while the bands show; invalid elsewhere. Closest: the nearest cell of the table instead.
    RVTCellID cellIDForCanvasPoint(GFPoint point, bool closest) const;
    void updateChildrenFromLayout();                    // "updateChildrenFromLayout", dispatched

    static void obRegister(OBRegistry&);

protected:
    RVTTableRep() = default;

private:
    static constexpr int32_t kTableFillProperty = 516;
    void impl_drawInContext(GFContext* context);
    void drawFills(GFContext* context, RVTTableLayout* table, RVTWPTableInfo* info, RVTTableModel* model);
    // The decoded picture of an image fill (none for other fills or one that does not decode).
    GFImage* fillImage(OBObject* fill);
    static constexpr size_t kMaxFillImages = 16;
    uint32_t impl_hitTestOptions() { return RVDHitTestSelf | RVDHitTestChildren; }
    bool impl_handleSingleTapAtPoint(GFPoint natural);
    void impl_setSelection(OBObject* selection, int32_t mode, GFPoint point) {
        p_setSelection_mode_atPoint(dynamic_cast<RVTTableSelection*>(selection), mode, point);
    }
    bool impl_handleDoubleTapAtPoint(GFPoint natural);
    void impl_updateChildrenFromLayout() {}
    GFRect tableFrameInBounds() const;
    Ref<RVTTableSelection> _selection;
    Ref<RVTTableChrome> _chrome;
    std::vector<std::pair<Ref<RVPData>, Ref<GFImage>>> _fillImages;
};

// "RVTTableRepGetCellIDForCanvasPoint" and "RVTTableRepGetClosestCellIDForCanvasPoint" (unscaled canvas points).
RVTCellID RVTTableRepGetCellIDForCanvasPoint(const RVTTableRep* rep, GFPoint point);
RVTCellID RVTTableRepGetClosestCellIDForCanvasPoint(const RVTTableRep* rep, GFPoint point);
