/*
 * Overrides hit testing so that the first slider among the direct subviews is asked before the
 * views lying over it.
 */
#include "DXTransportContainer.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXSlider.h"

#include <algorithm>

OB_REGISTERS(DXTransportContainer);

UXView* DXTransportContainer::impl_hitTest(GFPoint point, UXEvent* event) {
    const auto& views = subviews();
    auto found = std::find_if(views.begin(), views.end(), [](const Ref<UXView>& v) { return dynamic_cast<UXSlider*>(v.get()); });
    if (found != views.end()) {
        UXView* slider = found->get();
        const GFPoint at = convertPoint_toView(point, slider);
        // Whatever the slider answers is final: if it returns null, the views on top are not
        // tried. A point outside its bounds falls through to the usual search.
        if (GFRectContainsPoint(slider->bounds(), at)) return slider->hitTest_withEvent(at, event);
    }
    return obSendSuper<UXView*>(this, obClassOf<UXView>(), OB_SEL("hitTest:withEvent:"), point, event);
}

void DXTransportContainer::obRegister(OBRegistry& r) {
    r.def<DXTransportContainer, UXView>("DXTransportContainer").dispatched("hitTest:withEvent:", &DXTransportContainer::impl_hitTest);
}
