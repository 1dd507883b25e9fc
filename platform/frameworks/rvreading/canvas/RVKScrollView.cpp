/*
 * Slips a delegate message in front of the toolkit's animated offset change, then lets the toolkit
 * carry out the move. Moves without animation pass straight through.
 */
#include "RVKScrollView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVKScrollView);
OB_REGISTERS_FN(obRegisterRVKScrollViewDelegateProtocol);

void obRegisterRVKScrollViewDelegateProtocol(OBRegistry& r) {
    r.protocol("RVKScrollViewDelegate").optional<void(UXScrollView*, GFPoint)>("scrollView:willAnimateToContentOffset:");
}

void RVKScrollView::impl_setContentOffset_animated(GFPoint offset, bool animated) {
    static const OBSel sel = obSel("scrollView:willAnimateToContentOffset:");
    // An animation under way is cut short before the next is announced, so its end comes first.
    if (animated) stopScrollingAnimation();
    // The locked reference keeps the delegate alive during the message. It is told before the move
    // starts, and one that does not answer the optional selector is skipped.
    if (animated)
        if (auto held = weakDelegate().lock(); held.object && obRespondsToSelector(held.object.get(), sel))
            obSend<void>(held.object.get(), sel, static_cast<UXScrollView*>(this), offset);
    // The send starts at UXScrollView's implementation; a plain send would come back to this
    // override.
    obSendSuper<void>(this, obClassOf<UXScrollView>(), OB_SEL("setContentOffset:animated:"), offset, animated);
}

void RVKScrollView::obRegister(OBRegistry& r) {
    r.def<RVKScrollView, UXScrollView>("RVKScrollView")
        .factory([] { return Ref<OBObject>(UXView::makeWithFrame<RVKScrollView>(GFRectZero)); })
        .dispatched("setContentOffset:animated:", &RVKScrollView::impl_setContentOffset_animated);
}
