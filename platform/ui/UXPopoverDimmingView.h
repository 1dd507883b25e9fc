#pragma once
// A popover's container: it fills the window, lets touches over the
// popover's passthrough views fall through to what lies below, takes every
// other touch outside the popover, and reports a tap on itself.

#include "platform/ui/UXView.h"

class UXPopoverPresentationController;

class UXPopoverDimmingView : public UXView {
public:
    static Ref<UXPopoverDimmingView> make(GFRect frame, UXPopoverPresentationController* popover);
    UXPopoverDimmingView() = default;
    // The views whose touches pass through, as the popover has them.
    std::vector<Ref<UXView>> passthroughViews() const;
    static void obRegister(OBRegistry&);

private:
    UXView* impl_hitTest(GFPoint point, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    Weak<UXPopoverPresentationController> _popover;
};
