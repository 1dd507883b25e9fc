/*
 * Lets a touch fall through the scroll view to a target view, within the normal hit test, when no
 * subview claims it.
 */
#include "FLTappyScrollView.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLTappyScrollView);

UXView* FLTappyScrollView::impl_hitTest(GFPoint point, UXEvent* event) {
    UXView* hit = obSendSuper<UXView*>(this, obClassOf<UXScrollView>(), OB_SEL("hitTest:withEvent:"), point, event);
    if (hit != this || !_targetView) return hit;
    const GFPoint inTarget = convertPoint_toView(point, _targetView.get());
    // Outside the target's bounds the scroll view itself stays the hit and still receives the
    // touch.
    if (!_targetView->pointInside_withEvent(inTarget, event)) return hit;
    return _targetView->hitTest_withEvent(inTarget, event);
}

void FLTappyScrollView::obRegister(OBRegistry& r) {
    r.def<FLTappyScrollView, UXScrollView>("FLTappyScrollView")
        .ivar("targetView", &FLTappyScrollView::_targetView)
        .dispatched("hitTest:withEvent:", &FLTappyScrollView::impl_hitTest);
}
