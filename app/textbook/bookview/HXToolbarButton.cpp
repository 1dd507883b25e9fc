/*
 * Builds toolbar buttons that take exclusive touches and accept hits in a rectangle larger than
 * their bounds; the runtime factory goes through the same make, so both ways give the same setup.
 */
#include "HXToolbarButton.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXEvent.h"

OB_REGISTERS(HXToolbarButton);

Ref<HXToolbarButton> HXToolbarButton::make(GFRect frame) {
    Ref<HXToolbarButton> b = adopt(new HXToolbarButton());
    b->initWithFrame(frame);
    b->setExclusiveTouch(true);
    return b;
}

// Each side grows by its own padding, so the width gains left plus right. With zero padding the
// test covers just the bounds.
bool HXToolbarButton::impl_pointInside(GFPoint point, UXEvent*) {
    const GFRect b = bounds();
    const GFEdgeInsets p = _touchPadding;
    const GFRect grown{{b.origin.x - p.left, b.origin.y - p.top},
                       {b.size.width + p.left + p.right, b.size.height + p.top + p.bottom}};
    return GFRectContainsPoint(grown, point);
}

void HXToolbarButton::obRegister(OBRegistry& r) {
    using C = HXToolbarButton;
    r.def<C, RVASingleTouchButton>("HXToolbarButton")
        .factory([] { return Ref<OBObject>(HXToolbarButton::make()); })
        .ivar("touchPadding", &C::_touchPadding)
        .property("touchPadding", &C::touchPadding, &C::setTouchPadding)
        .dispatched("pointInside:withEvent:", &C::impl_pointInside);
}
