/*
 * Builds the element for a row's header band and derives its frame from two sources: the chrome
 * layer gives the horizontal extent and a cell frame handed in by the caller gives the vertical
 * one. Registration binds that method to the three-argument frame selector.
 */
#include "app/accessibility/engine/tables/RVTTableRowIndexAccessibilityElement.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(RVTTableRowIndexAccessibilityElement);

Ref<RVTTableRowIndexAccessibilityElement> RVTTableRowIndexAccessibilityElement::makeWithAccessibilityParent(OBObject* parent) {
    Ref<RVTTableRowIndexAccessibilityElement> e = adopt(new RVTTableRowIndexAccessibilityElement());
    e->setParent(parent);
    return e;
}

// The band layers are placed in the canvas view's bounds, the space of the hosting layer.
GFRect RVTTableRowIndexAccessibilityElement::impl_frameInCanvasWithTableRep(OBObject* rep, OBObject*, GFRect cell) {
    // Each lookup depends on the one before, so a null rep or missing chrome ends as a null layer,
    // not as a message to nothing.
    Ref<OBObject> chrome = rep ? obSend<Ref<OBObject>>(rep, obSel("rvaxTableChrome")) : nullptr;
    Ref<OBObject> layer = chrome ? rvaxValueForKey(chrome.get(), "mChromeRowBodyLayer").object() : nullptr;
    auto* band = dynamic_cast<UXLayer*>(layer.get());
    // A missing layer, a layer of another type or a null cell frame gives an empty rect.
    if (!band || GFRectIsNull(cell)) return {};
    const OBSel adjusted = obSel("rvaxAdjustedBoundsForChromeRowBodyLayer:");
    // An element that answers the adjusting selector decides the band's bounds; otherwise the
    // layer's own frame is used.
    const bool extras = obRespondsToSelector(this, adjusted);
    const GFRect b = extras ? obSend<GFRect>(this, adjusted, band) : band->frame();
    // With a band at x 0, width 30 and a cell at y 40, height 20, the result is (0, 40) sized 30
    // by 20.
    return GFRect{{b.origin.x, cell.origin.y}, {b.size.width, cell.size.height}};
}

void RVTTableRowIndexAccessibilityElement::obRegister(OBRegistry& r) {
    rvaxRegisterTableElementProtocols(r);
    r.def<RVTTableRowIndexAccessibilityElement, RVTTableColumnOrRowIndexAccessibilityElement>("RVTTableRowIndexAccessibilityElement")
        .factory([] { return Ref<OBObject>(adopt(new RVTTableRowIndexAccessibilityElement())); })
        .adopts("RVTTableRowAccessibilityElement")
        .exposed("rowIndex", &RVTTableRowIndexAccessibilityElement::rowIndex)
        .exposed("setRowIndex:", &RVTTableRowIndexAccessibilityElement::setRowIndex)
        .dispatched("direction", &RVTTableRowIndexAccessibilityElement::impl_direction)
        .dispatched("_frameInCanvasWithTableRep:canvasHostingLayer:firstGoodCellFrame:", &RVTTableRowIndexAccessibilityElement::impl_frameInCanvasWithTableRep);
}
