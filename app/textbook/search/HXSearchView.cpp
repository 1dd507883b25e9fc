/*
 * Passes layout to the base class, with view animations off for that call when the flag is set.
 */
#include "app/textbook/search/HXSearchView.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXSearchView);

void HXSearchView::impl_layoutSubviews() {
    if (!_disableLayoutAnimation) {
        obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
        return;
    }
    const bool were = UXView::areAnimationsEnabled();
    UXView::setAnimationsEnabled(false);
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    // The switch is shared by every view, so the earlier value goes back: a caller that had
    // animations off keeps them off.
    UXView::setAnimationsEnabled(were);
}

void HXSearchView::obRegister(OBRegistry& r) {
    using C = HXSearchView;
    r.def<C, UXView>("HXSearchView")
        .ivar("_disableLayoutAnimation", &C::_disableLayoutAnimation)
        .property("disableLayoutAnimation", &C::disableLayoutAnimation, &C::setDisableLayoutAnimation)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
