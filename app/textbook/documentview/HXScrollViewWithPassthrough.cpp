/*
 * Takes the plain scroll view's own hit test and, when the answer is this view itself at a point
 * below the top zone, answers null instead, so the search goes on to the views behind.
 */
#include "HXScrollViewWithPassthrough.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXScrollViewWithPassthrough);

UXView* HXScrollViewWithPassthrough::impl_hitTest(GFPoint point, UXEvent* event) {
    UXView* hit = obSendSuper<UXView*>(this, obClassOf<UXScrollView>(), OB_SEL("hitTest:withEvent:"), point, event);
    // Exactly at the zone's height the view still answers, and subviews are returned at any
    // height.
    return hit == this && point.y > mHeightOfTopZoneForDockingSwipe ? nullptr : hit;
}

void HXScrollViewWithPassthrough::obRegister(OBRegistry& r) {
    using C = HXScrollViewWithPassthrough;
    r.def<C, UXScrollView>("HXScrollViewWithPassthrough")
        .factory([] { return Ref<OBObject>(C::make()); })
        .ivar("mHeightOfTopZoneForDockingSwipe", &C::mHeightOfTopZoneForDockingSwipe)
        .property("heightOfTopZoneForDockingSwipe", &C::heightOfTopZoneForDockingSwipe, &C::setHeightOfTopZoneForDockingSwipe)
        .dispatched("hitTest:withEvent:", &C::impl_hitTest);
}
