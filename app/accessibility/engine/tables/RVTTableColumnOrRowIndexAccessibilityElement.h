#pragma once
// The base of the header-band elements of a column ("column A") or a row
// ("row 1"), shown while the table is selected with its bands: selecting one
// selects the whole column or row. Subclasses name the direction and the
// rectangle; the table rep's caches own them and they keep the rep weakly.
#include "app/accessibility/engine/canvas/RVDCanvasHostedAccessibilityElement.h"
#include "app/accessibility/engine/tables/RVTTableAccessibilitySupport.h"

class RVTTableColumnOrRowIndexAccessibilityElement : public RVDCanvasHostedAccessibilityElement {
public:
    Ref<OBObject> tableRep() const { return _reference.tableRep(); }   // "tableRep"
    void setTableRep(OBObject* rep) { _reference.setTableRep(rep); }  // "setTableRep:"
    RVTCellID cellID() const noexcept { return _reference.cellID(); } // "cellID"
    void _setCellID(RVTCellID cell) noexcept { _reference.setCellID(cell); }  // "_setCellID:"
    int64_t direction();                                              // "direction", dispatched: abstract
    // The rectangle in the canvas view's bounds: across, one cell of the column (row) no wider merge covers;
    // along, the header band.
    GFRect frameInCanvas();                                           // "frameInCanvas"

    static void obRegister(OBRegistry&);

protected:
    RVTTableColumnOrRowIndexAccessibilityElement() = default;

private:
    int64_t impl_direction();
    GFRect impl_frameInCanvasWithTableRep(OBObject* rep, OBObject* hostingLayer, GFRect firstGoodCellFrame);
    RVTTableChildReference _reference;
};
