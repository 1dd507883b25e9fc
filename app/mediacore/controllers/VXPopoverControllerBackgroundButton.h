#pragma once
// The full-screen button behind the kit's phone-style popover panel: a touch
// on one of its passthrough views goes to that view instead.

#include "platform/ui/UXButton.h"

#include <vector>

class VXPopoverControllerBackgroundButton : public UXButton {
public:
    VXPopoverControllerBackgroundButton() = default;
    static Ref<VXPopoverControllerBackgroundButton> make(GFRect frame = GFRectZero) {
        return makeWithFrame<VXPopoverControllerBackgroundButton>(frame);
    }

    // Held weakly.
    std::vector<Ref<UXView>> passthroughViews() const;
    void setPassthroughViews(const std::vector<Ref<UXView>>& views);

    static void obRegister(OBRegistry&);

private:
    UXView* impl_hitTest(GFPoint point, UXEvent* event);
    std::vector<Weak<UXView>> _passthroughViews;
};
