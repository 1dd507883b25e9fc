#pragma once
// The base of the elements that stand for a whole column or row (made only
// when asked for): they name no label or value, only where the column or row
// lies. The table rep's caches own them and they keep the rep weakly.
#include "app/accessibility/engine/canvas/RVDCanvasHostedAccessibilityElement.h"
#include "app/accessibility/engine/tables/RVTTableAccessibilitySupport.h"

class RVTTableColumnOrRowAccessibilityElement : public RVDCanvasHostedAccessibilityElement {
public:
    Ref<OBObject> tableRep() const { return _reference.tableRep(); }   // "tableRep"
    void setTableRep(OBObject* rep) { _reference.setTableRep(rep); }  // "setTableRep:"
    RVTCellID cellID() const noexcept { return _reference.cellID(); } // "cellID"
    void _setCellID(RVTCellID cell) noexcept { _reference.setCellID(cell); }  // "_setCellID:"
    int64_t direction();                                              // "direction", dispatched: abstract
    // The column's (row's) cells in the canvas view's bounds.
    GFRect frameInCanvas();                                           // "frameInCanvas"

    static void obRegister(OBRegistry&);

protected:
    RVTTableColumnOrRowAccessibilityElement() = default;

private:
    int64_t impl_direction();
    GFRect impl_frameInCanvasWithTableRep(OBObject* rep);
    RVTTableChildReference _reference;
};
