/*
 * Starts a layout tree from the controller's infos and finds who places its top-level layouts. The
 * search goes by message from the controller's canvas to its canvasController and on to the
 * delegate, and a missing link ends it with null. The root keeps no state of its own for this:
 * each call walks the chain again.
 */
#include "RVDRootLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

OB_REGISTERS(RVDRootLayout);

Ref<RVDRootLayout> RVDRootLayout::make() { return adopt(new RVDRootLayout()); }

std::vector<Ref<RVDInfo>> RVDRootLayout::impl_childInfosForLayout() {
    RVDLayoutController* c = layoutController();
    return c ? c->infos() : std::vector<Ref<RVDInfo>>{};
}

Ref<RVDLayoutGeometry> RVDRootLayout::impl_computeLayoutGeometry() { return RVDLayoutGeometry::empty(); }

Ref<RVDLayoutGeometry> RVDRootLayout::layoutGeometryForLayout(RVDLayout* child) {
    static const OBSel controllerSel = obSel("canvasController"), delegateSel = obSel("delegate"),
                       providerSel = obSel("interactiveCanvasController:layoutGeometryProviderForLayout:");
    RVDLayoutController* c = layoutController();
    OBObject* canvas = c ? c->canvas() : nullptr;
    OBObject* icc = canvas && obRespondsToSelector(canvas, controllerSel) ? obSend<OBObject*>(canvas, controllerSel) : nullptr;
    OBObject* delegate = icc && obRespondsToSelector(icc, delegateSel) ? obSend<OBObject*>(icc, delegateSel) : nullptr;
    // These objects are known here only as OBObject, so each selector is checked before it is
    // sent.
    if (!delegate || !obRespondsToSelector(delegate, providerSel)) return nullptr;
    // The provider interface does not derive from OBObject, so it takes a dynamic_cast to reach
    // it; an object without that C++ base gives null.
    auto* provider = dynamic_cast<RVDLayoutGeometryProvider*>(
        obSend<OBObject*>(delegate, providerSel, icc, static_cast<OBObject*>(child)));
    // A delegate that names this root would bring the call straight back here with the same child,
    // without end.
    return provider && provider != this ? provider->layoutGeometryForLayout(child) : nullptr;
}

void RVDRootLayout::obRegister(OBRegistry& r) {
    r.def<RVDRootLayout, RVDLayout>("RVDRootLayout")
        .adopts("RVDLayoutGeometryProvider")
        .exposed("layoutGeometryForLayout:", &RVDRootLayout::layoutGeometryForLayout)
        .dispatched("childInfosForLayout", &RVDRootLayout::impl_childInfosForLayout)
        .dispatched("computeLayoutGeometry", &RVDRootLayout::impl_computeLayoutGeometry);
}
