/*
 * Runs the inherited hit test and turns a hit on the view itself into null.
 */
#include "HXPageLayerAndSubviewNoHitView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"

OB_REGISTERS(HXPageLayerAndSubviewNoHitView);

UXView* HXPageLayerAndSubviewNoHitView::impl_hitTest(GFPoint point, UXEvent* event) {
    UXView* hit = obSendSuper<UXView*>(this, obClassOf<UXView>(), OB_SEL("hitTest:withEvent:"), point, event);
    // A subview's hit is passed on unchanged, and so is the null that the inherited test gives for
    // a miss.
    return hit == this ? nullptr : hit;
}

void HXPageLayerAndSubviewNoHitView::obRegister(OBRegistry& r) {
    r.def<HXPageLayerAndSubviewNoHitView, UXView>("HXPageLayerAndSubviewNoHitView")
        .factory({})
        .dispatched("hitTest:withEvent:", &HXPageLayerAndSubviewNoHitView::impl_hitTest);
}
