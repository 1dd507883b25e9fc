/*
 * Lets a button take touches outside its bounds and gives its highlight change a transaction of
 * its own, by overriding two toolkit methods that otherwise pass on to UXButton.
 */
#include "app/textbook/widgets/reps/RVWButton.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTransaction.h"

OB_REGISTERS(RVWButton);

double RVWButton::hitRegionInset() const {
    RVU_ASSERT_FAILURE("-[RVWButton hitRegionInset]", "%s", "Use hitRegionEdgeInsets to retrieve this information");
    return 0;
}

UXView* RVWButton::impl_hitTest(GFPoint point, UXEvent* event) {
    // Insets of -10 on a 40 by 40 button give a region from -10 to 50 on each axis, so a touch at
    // (-8, 20) is taken. Positive insets do not shrink the button, because a point outside the
    // smaller region still goes to UXButton, which applies its own test.
    if (!isHidden() && GFRectContainsPoint(GFEdgeInsetsInsetRect(bounds(), mHitRegionEdgeInsets), point)) return this;
    return obSendSuper<UXView*>(this, obClassOf<UXButton>(), OB_SEL("hitTest:withEvent:"), point, event);
}

// Its own transaction: the highlight shows at once, apart from whatever else animates.
void RVWButton::impl_setHighlighted(bool on) {
    UXTransaction::begin();
    obSendSuper<void>(this, obClassOf<UXButton>(), OB_SEL("setHighlighted:"), on);
    UXTransaction::commit();
}

void RVWButton::obRegister(OBRegistry& r) {
    using C = RVWButton;
    r.def<C, UXButton>("RVWButton")
        .factory([] { return Ref<OBObject>(C::make()); })
        .ivar("mHitRegionEdgeInsets", &C::mHitRegionEdgeInsets)
        .dispatched("hitTest:withEvent:", &C::impl_hitTest)
        .dispatched("setHighlighted:", &C::impl_setHighlighted)
        .property("hitRegionEdgeInsets", &C::hitRegionEdgeInsets, &C::setHitRegionEdgeInsets)
        .property("hitRegionInset", &C::hitRegionInset, &C::setHitRegionInset);
}
