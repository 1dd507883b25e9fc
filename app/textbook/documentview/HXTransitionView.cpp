/*
 * Sends the stages of a controller switch to the delegate and turns the window's interaction off
 * and on around them. Beginning tells the delegate first and then blocks touches; finishing gives
 * touches back and detaches the view before it tells. The window is looked up at each call and not
 * stored, so a view outside a window just sends its messages.
 */
#include "HXTransitionView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(HXTransitionView);

HXTransitionView::~HXTransitionView() {
    _fromViewController = nullptr;
    _toViewController = nullptr;
}

void HXTransitionView::setFromViewController(UXViewController* controller) {
    _fromViewController = Ref<UXViewController>(controller);
}

void HXTransitionView::setToViewController(UXViewController* controller) {
    _toViewController = Ref<UXViewController>(controller);
}

// Each stage hands over its selector name together with the matching typed call, so the two must
// name the same message.
template <class Tell>
void HXTransitionView::tellDelegate(const char* selector, Tell&& tell) {
    uxTellDelegate(_delegate, obSel(selector), [&](HXTransitionViewDelegate* d) { tell(d); });
}

void HXTransitionView::beginTransition() {
    tellDelegate("transitionWillBegin:", [this](HXTransitionViewDelegate* d) { d->transitionWillBegin(this); });
    if (UXWindow* w = window()) w->setUserInteractionEnabled(false);
}

void HXTransitionView::tellTransitionWillFinish() {
    tellDelegate("transitionWillFinish:", [this](HXTransitionViewDelegate* d) { d->transitionWillFinish(this); });
}

void HXTransitionView::transitionDidFinishShouldRemoveFromSuperview(bool remove) {
    // The superview may hold the last reference, and removal would then destroy the view while it
    // still has to be passed to the delegate.
    Ref<HXTransitionView> keep(this);
    // Must come before the removal: once the view is detached, window() no longer leads to the
    // window that was blocked.
    if (UXWindow* w = window()) w->setUserInteractionEnabled(true);
    if (remove) removeFromSuperview();
    tellDelegate("transitionDidFinish:", [this](HXTransitionViewDelegate* d) { d->transitionDidFinish(this); });
}

void HXTransitionView::obRegister(OBRegistry& r) {
    using C = HXTransitionView;
    r.protocol("HXTransitionViewDelegate")
        .required<void(HXTransitionView*)>("transitionWillBegin:")
        .required<void(HXTransitionView*)>("transitionWillFinish:")
        .required<void(HXTransitionView*)>("transitionDidFinish:");
    r.def<C, UXView>("HXTransitionView")
        .factory([] { return Ref<OBObject>(C::make()); })
        .ivar("_fromViewController", &C::_fromViewController)
        .ivar("_toViewController", &C::_toViewController)
        .property("fromViewController", &C::fromViewController, &C::setFromViewController)
        .property("toViewController", &C::toViewController, &C::setToViewController)
        .property("delegate", &C::delegate, &C::setDelegate)
        .exposed("beginTransition", &C::beginTransition)
        .exposed("transitionDidFinish", &C::transitionDidFinish)
        .exposed("transitionDidFinishShouldRemoveFromSuperview:", &C::transitionDidFinishShouldRemoveFromSuperview)
        .exposed("tellTransitionWillFinish", &C::tellTransitionWillFinish);
}
