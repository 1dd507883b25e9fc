/*
 * Places the header-band element of a column and registers its class with the object runtime. The
 * base class finds a cell that no wider merge covers and sends the frame selector; the override
 * here takes the horizontal extent from that cell and the vertical extent from the chrome's column
 * band layer. Creation sets just the parent, so the rep and the cell ID have to be set before the
 * frame means anything.
 */
#include "app/accessibility/engine/tables/RVTTableColumnIndexAccessibilityElement.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(RVTTableColumnIndexAccessibilityElement);

Ref<RVTTableColumnIndexAccessibilityElement> RVTTableColumnIndexAccessibilityElement::makeWithAccessibilityParent(OBObject* parent) {
    Ref<RVTTableColumnIndexAccessibilityElement> e = adopt(new RVTTableColumnIndexAccessibilityElement());
    e->setParent(parent);
    return e;
}

// The band layers are placed in the canvas view's bounds, the space of the hosting layer.
GFRect RVTTableColumnIndexAccessibilityElement::impl_frameInCanvasWithTableRep(OBObject* rep, OBObject*, GFRect cell) {
    Ref<OBObject> chrome = rep ? obSend<Ref<OBObject>>(rep, obSel("rvaxTableChrome")) : nullptr;
    Ref<OBObject> layer = chrome ? rvaxValueForKey(chrome.get(), "mChromeColumnBodyLayer").object() : nullptr;
    auto* band = dynamic_cast<UXLayer*>(layer.get());
    // Without a rep, a chrome or a band layer, or with a null cell rectangle, the answer is an
    // empty rectangle. Otherwise a cell at x 120, width 80, and a band at y -24, height 24, give
    // {120, -24, 80, 24}.
    if (!band || GFRectIsNull(cell)) return {};
    const GFRect b = band->frame();
    return GFRect{{cell.origin.x, b.origin.y}, {cell.size.width, b.size.height}};
}

void RVTTableColumnIndexAccessibilityElement::obRegister(OBRegistry& r) {
    rvaxRegisterTableElementProtocols(r);
    r.def<RVTTableColumnIndexAccessibilityElement, RVTTableColumnOrRowIndexAccessibilityElement>("RVTTableColumnIndexAccessibilityElement")
        .factory([] { return Ref<OBObject>(adopt(new RVTTableColumnIndexAccessibilityElement())); })
        .adopts("RVTTableColumnAccessibilityElement")
        .exposed("columnIndex", &RVTTableColumnIndexAccessibilityElement::columnIndex)
        .exposed("setColumnIndex:", &RVTTableColumnIndexAccessibilityElement::setColumnIndex)
        .dispatched("direction", &RVTTableColumnIndexAccessibilityElement::impl_direction)
        .dispatched("_frameInCanvasWithTableRep:canvasHostingLayer:firstGoodCellFrame:", &RVTTableColumnIndexAccessibilityElement::impl_frameInCanvasWithTableRep);
}
