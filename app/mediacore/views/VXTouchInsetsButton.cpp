/*
 * Answers hit tests from the bounds adjusted by the touch insets, and passes tint changes on to
 * the title colour. The runtime reaches both overrides through the selectors registered at the
 * end.
 */
#include "app/mediacore/views/VXTouchInsetsButton.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"

OB_REGISTERS(VXTouchInsetsButton);

// Bounds of 20 by 20 with insets of -10 give origin -10 and size 40, so (29, 29) is inside and
// (31, 10) is not.
GFRect VXTouchInsetsButton::touchRect() const {
    GFRect b = bounds();
    return {{b.origin.x + _touchInsets.left, b.origin.y + _touchInsets.top},
            {b.size.width - _touchInsets.left - _touchInsets.right, b.size.height - _touchInsets.top - _touchInsets.bottom}};
}

bool VXTouchInsetsButton::impl_pointInside(GFPoint point, UXEvent*) {
    return GFRectContainsPoint(touchRect(), point);
}

void VXTouchInsetsButton::impl_tintColorDidChange() {
    obSendSuper<void>(this, obClassOf<UXButton>(), OB_SEL("tintColorDidChange"));
    // Only the normal state's colour is set; with the flag on, the title keeps its last colour.
    if (!_titleDoesNotFollowTintColor) setTitleColor_forState(tintColor(), UXControlStateNormal);
}

void VXTouchInsetsButton::obRegister(OBRegistry& r) {
    using C = VXTouchInsetsButton;
    r.def<C, UXButton>("VXTouchInsetsButton")
        .ivar("_touchInsets", &C::_touchInsets)
        .ivar("_titleDoesNotFollowTintColor", &C::_titleDoesNotFollowTintColor)
        .property("touchInsets", &C::touchInsets, &C::setTouchInsets)
        .property("titleDoesNotFollowTintColor", &C::titleDoesNotFollowTintColor, &C::setTitleDoesNotFollowTintColor)
        .dispatched("pointInside:withEvent:", &C::impl_pointInside)
        .dispatched("tintColorDidChange", &C::impl_tintColorDidChange);
}
