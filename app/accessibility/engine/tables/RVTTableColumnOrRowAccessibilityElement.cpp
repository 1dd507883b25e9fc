/*
 * Answers the common queries of whole-column and whole-row elements: rep, cell ID, direction,
 * canvas and frames. Direction and frame go out as selectors, so a subclass that registers its own
 * implementation answers them, while the ones here just report that they are abstract. The frames
 * and the canvas come by way of the table rep, which is looked up anew for each query because the
 * reference to it is weak.
 */
#include "app/accessibility/engine/tables/RVTTableColumnOrRowAccessibilityElement.h"

#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVTTableColumnOrRowAccessibilityElement);

int64_t RVTTableColumnOrRowAccessibilityElement::direction() { return obSend<int64_t>(this, OB_SEL("direction")); }

int64_t RVTTableColumnOrRowAccessibilityElement::impl_direction() {
    rvaxCanvasReport("Abstract method");
    return 0;
}

GFRect RVTTableColumnOrRowAccessibilityElement::impl_frameInCanvasWithTableRep(OBObject*) {
    rvaxCanvasReport("Abstract method");
    return {};
}

GFRect RVTTableColumnOrRowAccessibilityElement::frameInCanvas() {
    // The local Ref keeps the rep alive through the send. Once the rep is gone the frame is empty
    // and the subclass is not asked.
    Ref<OBObject> rep = tableRep();
    return rep ? obSend<GFRect>(this, OB_SEL("_frameInCanvasWithTableRep:"), rep.get()) : GFRect{};
}

void RVTTableColumnOrRowAccessibilityElement::obRegister(OBRegistry& r) {
    rvaxRegisterTableElementProtocols(r);
    // The factory is empty: this class serves as a base, and its own direction and frame do
    // nothing but report.
    r.def<RVTTableColumnOrRowAccessibilityElement, RVDCanvasHostedAccessibilityElement>("RVTTableColumnOrRowAccessibilityElement")
        .factory({})
        .adopts("RVTTableChildAccessibilityElement")
        .exposed("tableRep", &RVTTableColumnOrRowAccessibilityElement::tableRep)
        .exposed("setTableRep:", &RVTTableColumnOrRowAccessibilityElement::setTableRep)
        .exposed("cellID", &RVTTableColumnOrRowAccessibilityElement::cellID)
        .exposed("_setCellID:", &RVTTableColumnOrRowAccessibilityElement::_setCellID)
        .dispatched("direction", &RVTTableColumnOrRowAccessibilityElement::impl_direction)
        .dispatched("_frameInCanvasWithTableRep:", &RVTTableColumnOrRowAccessibilityElement::impl_frameInCanvasWithTableRep)
        .exposed("frameInCanvas", &RVTTableColumnOrRowAccessibilityElement::frameInCanvas)
        .function("parentCanvas", +[](OBObject* self, OBSel) {
            Ref<OBObject> rep = static_cast<RVTTableColumnOrRowAccessibilityElement*>(self)->tableRep();
            return rep ? obSend<Ref<OBObject>>(rep.get(), obSel("rvaxCanvas")) : Ref<OBObject>();
        })
        .function("frameInUnscaledCanvas", +[](OBObject* self, OBSel) {
            auto* element = static_cast<RVTTableColumnOrRowAccessibilityElement*>(self);
            Ref<OBObject> rep = element->tableRep();
            // The frame is in device units of the canvas view, so the rep converts it back to
            // unscaled canvas units.
            return rep ? obSend<GFRect>(rep.get(), obSel("rvaxConvertDeviceRectToUnscaledCanvas:"), element->frameInCanvas()) : GFRect{};
        });
}
