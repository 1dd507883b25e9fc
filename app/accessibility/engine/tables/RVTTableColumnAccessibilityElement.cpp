/*
 * Makes and registers the element for a whole table column, and works out its frame by asking the
 * rep for the bounds of a range that spans the column. The rest comes from the shared
 * column-or-row base class, with this class supplying the direction and the frame.
 */
#include "app/accessibility/engine/tables/RVTTableColumnAccessibilityElement.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVTTableColumnAccessibilityElement);

Ref<RVTTableColumnAccessibilityElement> RVTTableColumnAccessibilityElement::makeWithAccessibilityParent(OBObject* parent) {
    Ref<RVTTableColumnAccessibilityElement> e = adopt(new RVTTableColumnAccessibilityElement());
    e->setParent(parent);
    return e;
}

GFRect RVTTableColumnAccessibilityElement::impl_frameInCanvasWithTableRep(OBObject* rep) {
    // The count is cut to what a cell ID can address before it is narrowed to 16 bits: 70000 rows
    // become 65535, where a bare cast would wrap to 4464.
    const uint32_t count = rvaxAddressableRows(obSend<uint64_t>(rep, obSel("rvaxRowsCount")));
    // The size gives columns before rows: one column wide and count rows tall, starting at row 0.
    const RVTCellRange range{{0, columnIndex(), 0}, {1, uint16_t(count)}};
    return obSend<GFRect>(rep, obSel("rvaxDeviceBoundsForCellRange:"), range);
}

void RVTTableColumnAccessibilityElement::obRegister(OBRegistry& r) {
    rvaxRegisterTableElementProtocols(r);
    r.def<RVTTableColumnAccessibilityElement, RVTTableColumnOrRowAccessibilityElement>("RVTTableColumnAccessibilityElement")
        .factory([] { return Ref<OBObject>(adopt(new RVTTableColumnAccessibilityElement())); })
        .adopts("RVTTableColumnAccessibilityElement")
        .exposed("columnIndex", &RVTTableColumnAccessibilityElement::columnIndex)
        .exposed("setColumnIndex:", &RVTTableColumnAccessibilityElement::setColumnIndex)
        .dispatched("direction", &RVTTableColumnAccessibilityElement::impl_direction)
        .dispatched("_frameInCanvasWithTableRep:", &RVTTableColumnAccessibilityElement::impl_frameInCanvasWithTableRep);
}
