/*
 * Builds the element for a single table row and works out its frame from the table rep. The frame
 * method turns the stored row index into a one-row cell range and asks the rep for that range's
 * device bounds. Registration exposes the row accessors and binds the direction and frame methods
 * to the selectors they are called by.
 */
#include "app/accessibility/engine/tables/RVTTableRowAccessibilityElement.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVTTableRowAccessibilityElement);

Ref<RVTTableRowAccessibilityElement> RVTTableRowAccessibilityElement::makeWithAccessibilityParent(OBObject* parent) {
    Ref<RVTTableRowAccessibilityElement> e = adopt(new RVTTableRowAccessibilityElement());
    e->setParent(parent);
    return e;
}

GFRect RVTTableRowAccessibilityElement::impl_frameInCanvasWithTableRep(OBObject* rep) {
    const uint32_t count = rvaxAddressableColumns(obSend<uint64_t>(rep, obSel("rvaxColumnsCount")));
    // Origin is row, then column; size is columns, then rows. Row 4 of a six-column table gives
    // origin (4, 0) and size 6 by 1.
    const RVTCellRange range{{rowIndex(), 0, 0}, {uint16_t(count), 1}};
    return obSend<GFRect>(rep, obSel("rvaxDeviceBoundsForCellRange:"), range);
}

void RVTTableRowAccessibilityElement::obRegister(OBRegistry& r) {
    rvaxRegisterTableElementProtocols(r);
    r.def<RVTTableRowAccessibilityElement, RVTTableColumnOrRowAccessibilityElement>("RVTTableRowAccessibilityElement")
        .factory([] { return Ref<OBObject>(adopt(new RVTTableRowAccessibilityElement())); })
        .adopts("RVTTableRowAccessibilityElement")
        .exposed("rowIndex", &RVTTableRowAccessibilityElement::rowIndex)
        .exposed("setRowIndex:", &RVTTableRowAccessibilityElement::setRowIndex)
        .dispatched("direction", &RVTTableRowAccessibilityElement::impl_direction)
        .dispatched("_frameInCanvasWithTableRep:", &RVTTableRowAccessibilityElement::impl_frameInCanvasWithTableRep);
}
