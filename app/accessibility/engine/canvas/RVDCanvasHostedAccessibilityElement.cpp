/*
 * Places an element on screen from two answers its subclass gives: the canvas it belongs to and
 * its frame in unscaled units. The public methods send by selector, so a subclass's own answer is
 * found at run time; the base versions report and answer nothing. The canvas does the conversion
 * to screen units.
 */
#include "app/accessibility/engine/canvas/RVDCanvasHostedAccessibilityElement.h"

#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVDCanvasHostedAccessibilityElement);

Ref<OBObject> RVDCanvasHostedAccessibilityElement::parentCanvas() { return obSend<Ref<OBObject>>(this, OB_SEL("parentCanvas")); }
GFRect RVDCanvasHostedAccessibilityElement::frameInUnscaledCanvas() { return obSend<GFRect>(this, OB_SEL("frameInUnscaledCanvas")); }

Ref<OBObject> RVDCanvasHostedAccessibilityElement::impl_parentCanvas() {
    rvaxCanvasReport("Abstract method");
    return nullptr;
}

GFRect RVDCanvasHostedAccessibilityElement::impl_frameInUnscaledCanvas() {
    rvaxCanvasReport("Abstract method");
    return {};
}

// Without a parent canvas the answer is an empty rectangle, and frameInUnscaledCanvas is not
// asked.
GFRect RVDCanvasHostedAccessibilityElement::frame() {
    Ref<OBObject> canvas = parentCanvas();
    return canvas ? obSend<GFRect>(canvas.get(), OB_SEL("rvaxScreenFrameFromUnscaledCanvas:"), frameInUnscaledCanvas()) : GFRect{};
}

void RVDCanvasHostedAccessibilityElement::obRegister(OBRegistry& r) {
    // Both "frame" and "accessibilityFrame" end in frame(), so the two agree.
    r.def<RVDCanvasHostedAccessibilityElement, RVAccessibilityElement>("RVDCanvasHostedAccessibilityElement")
        .factory({})
        .dispatched("parentCanvas", &RVDCanvasHostedAccessibilityElement::impl_parentCanvas)
        .dispatched("frameInUnscaledCanvas", &RVDCanvasHostedAccessibilityElement::impl_frameInUnscaledCanvas)
        .exposed("frame", &RVDCanvasHostedAccessibilityElement::frame)
        .function("accessibilityFrame", +[](OBObject* self, OBSel) { return static_cast<RVDCanvasHostedAccessibilityElement*>(self)->frame(); });
}
