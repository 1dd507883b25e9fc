/*
 * Lets chosen views beneath a full-screen button go on receiving their touches. The views are
 * stored weakly, turned into strong references whenever the list is read, and tried in order by
 * the hit test before the button's own answer is used.
 */
#include "app/mediacore/controllers/VXPopoverControllerBackgroundButton.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"

OB_REGISTERS(VXPopoverControllerBackgroundButton);

std::vector<Ref<UXView>> VXPopoverControllerBackgroundButton::passthroughViews() const {
    std::vector<Ref<UXView>> views;
    // Views that have since been destroyed are skipped, so the result can be shorter than the list
    // that was set.
    for (const Weak<UXView>& weak : _passthroughViews)
        if (Ref<UXView> view = weak.lock()) views.push_back(view);
    return views;
}

void VXPopoverControllerBackgroundButton::setPassthroughViews(const std::vector<Ref<UXView>>& views) {
    _passthroughViews.clear();
    for (const Ref<UXView>& view : views) _passthroughViews.emplace_back(view.get());
}

UXView* VXPopoverControllerBackgroundButton::impl_hitTest(GFPoint point, UXEvent* event) {
    for (const Ref<UXView>& view : passthroughViews()) {
        // A frame is expressed in its superview's coordinates, so the point is converted there.
        // Where frames overlap, the earlier view in the list wins.
        GFPoint inSuper = convertPoint_toView(point, view->superview());
        if (GFRectContainsPoint(view->frame(), inSuper)) return view.get();
    }
    // Elsewhere the button keeps the touch, so a tap outside the panel still dismisses it.
    return obSendSuper<UXView*>(this, obClassOf<UXButton>(), OB_SEL("hitTest:withEvent:"), point, event);
}

void VXPopoverControllerBackgroundButton::obRegister(OBRegistry& r) {
    r.def<VXPopoverControllerBackgroundButton, UXButton>("VXPopoverControllerBackgroundButton")
        .property("passthroughViews", &VXPopoverControllerBackgroundButton::passthroughViews,
                  &VXPopoverControllerBackgroundButton::setPassthroughViews)
        .dispatched("hitTest:withEvent:", &VXPopoverControllerBackgroundButton::impl_hitTest);
}
