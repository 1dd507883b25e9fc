/*
 * Shows one view controller's view inside a parent's, over an optional dimming button, and
 * replaces or removes it with matched appearance transitions. The public present and dismiss calls
 * are sent by selector and arrive in the impl methods, so a runtime override takes part.
 * Presenting installs the mask before the popup's view; dismissing removes the mask at once, while
 * the view stays until its animation ends. Popup and parent are held weakly between calls, and
 * running animations hold strong references of their own.
 */
#include "app/mediacore/controllers/VXPopupController.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS(VXPopupController);

namespace {
// installMask reports its failed check under this name, because presenting is the only way into
// it.
const char* kPresentMethod = "-[VXPopupController presentPopupViewController:parent:dimmedView:animated:]";
}  // namespace

// The appearance calls go through the controllers' appearance state: the toolkit also drives a parentless
// controller's appearance as its view enters or leaves a window, and each call must come once.
VXPopupController::~VXPopupController() {
    // Cleared before the views are touched, so nothing set off by their removal can reach the
    // delegate.
    _delegate.set(nullptr);
    if (_mask) _mask->removeFromSuperview();
    // Checking isViewLoaded avoids loading a view merely to remove it.
    if (Ref<UXViewController> shown = _popup.lock(); shown && shown->isViewLoaded())
        shown->viewIfLoaded()->removeFromSuperview();
}

void VXPopupController::setDelegate(OBObject* delegate) {
    // Setting the same delegate again returns early, so its methods are probed once, when it is
    // first set. The flags spare a selector lookup at each call.
    if (_delegate.refersTo(delegate)) return;
    _delegate.set(delegate);
    _popupFlags.delegateWillDismissPopup = _delegate.respondsToSelector(OB_SEL("popupControllerWillDismissPopup:"));
    _popupFlags.delegateDidDismissPopup = _delegate.respondsToSelector(OB_SEL("popupControllerDidDismissPopup:"));
    _popupFlags.delegateAnimatePresent = _delegate.respondsToSelector(OB_SEL("popupController:animatePresent:"));
    _popupFlags.delegateAnimateDismiss = _delegate.respondsToSelector(OB_SEL("popupController:animateDismiss:"));
    _popupFlags.delegateAnimatePresentDismiss =
        _delegate.respondsToSelector(OB_SEL("popupController:animatePresent:dismiss:"));
}

void VXPopupController::animate(std::function<void()> changes, std::function<void()> end) {
    // The completion holds this reference, so the controller outlives the animation even if its
    // owner lets go, and the raw this captured by some change blocks stays valid. The finished
    // flag is ignored, so end also runs after an interrupted animation.
    Ref<VXPopupController> keep(this);
    UXView::animateWithDuration_delay_options_animations_completion(
        _animationDuration, 0, 0, std::move(changes), [keep, end = std::move(end)](bool) {
            if (end) end();
        });
}

void VXPopupController::installMask(UXView* dimmedView, bool animated) {
    // Another view, or null, discards the old mask first. Presenting again over the same view
    // keeps the mask, so replacing a popup does not make the dimming flicker.
    if (dimmedView != _dimmedView.get()) {
        removeMask();
        _dimmedView = Ref(dimmedView);
    }
    if (_mask || !_dimmedView) return;
    // A mask is expected to be built only while no popup is up. Replacing a popup should therefore
    // pass the dimmed view already in use, which returns above.
    OB_CHECK(!popup(), kPresentMethod, "Should only not have a mask if already have popup.");
    _mask = UXButton::buttonWithType(UXButtonTypeCustom);
    _mask->setFrame(_dimmedView->bounds());
    _mask->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // The dimming strength lives in the colour and the fade in the view's alpha. The two multiply:
    // at alpha 0.5 the black is 0.3 opaque, and at 1 it reaches 0.6.
    _mask->setBackgroundColor(UXColor::colorWithWhite_alpha(0, 0.6));
    _mask->addTarget_action_forControlEvents(this, OB_SEL("onMaskTap:"), UXControlEventTouchUpInside);
    _dimmedView->addSubview(_mask.get());
    if (!animated) {
        _mask->setAlpha(1);
        return;
    }
    _mask->setAlpha(0);
    // The block gets its own reference, because removeMask may clear the member before the fade is
    // over.
    Ref<UXButton> mask = _mask;
    animate([mask] { mask->setAlpha(1); }, nullptr);
}

void VXPopupController::removeMask() {
    // Does nothing without a mask. _dimmedView is left to the callers: installMask replaces it and
    // a dismissal clears it.
    if (_mask) _mask->removeFromSuperview();
    _mask = nullptr;
}

Ref<VXPopupController> VXPopupController::make() {
    Ref<VXPopupController> made = adopt(new VXPopupController());
    // Sent by selector so that an override of init runs too, which the C++ constructor could not
    // offer.
    obSend<void>(made.get(), OB_SEL("init"));
    return made;
}

void VXPopupController::presentPopupViewController_parent_dimmedView_animated(UXViewController* popup, UXViewController* parent,
                                                                              UXView* dimmedView, bool animated) {
    static const OBSel sel = OB_SEL("presentPopupViewController:parent:dimmedView:animated:");
    obSend<void>(this, sel, popup, parent, dimmedView, animated);
}

void VXPopupController::dismissPopupViewControllerAnimated(bool animated) {
    obSend<void>(this, OB_SEL("dismissPopupViewControllerAnimated:"), animated);
}

void VXPopupController::impl_present(UXViewController* popupController,
                                                                            UXViewController* parentController,
                                                                            UXView* dimmedView, bool animated) {
    // Both checks come before any change, so a rejected call leaves the mask and the current popup
    // as they were.
    if (!popupController) OBException::raise("InvalidArgumentException", "popup must not be nil");
    if (!parentController) OBException::raise("InvalidArgumentException", "parent must not be nil");
    Ref<VXPopupController> keep(this);
    Ref<UXViewController> incoming(popupController), parentHeld(parentController);
    // Goes in before the popup's view: when the dimmed view is also the parent's view, the later
    // subview lies on top and the popup stays touchable.
    installMask(dimmedView, animated);
    Ref<UXViewController> old = _popup.lock();
    // Presenting the popup already shown must not count as a replacement, or the view just added
    // would be removed again as the old one.
    if (old == incoming) old = nullptr;
    UXView* host = parentController->view();
    if (!animated) {
        incoming->beginAppearanceTransition_animated(true, false);
        host->addSubview(incoming->view());
        incoming->endAppearanceTransition();
        // The old view leaves only after the new one is in place, so the parent is not left bare
        // between them.
        if (old) {
            old->beginAppearanceTransition_animated(false, false);
            old->view()->removeFromSuperview();
            old->endAppearanceTransition();
        }
    } else {
        incoming->beginAppearanceTransition_animated(true, true);
        host->addSubview(incoming->view());
        // Only begun here; the matching end comes in the closure below, once the animation has
        // finished.
        if (old) old->beginAppearanceTransition_animated(false, true);
        UXView* shown = incoming->view();
        // Every animated path ends the same way: the new popup has appeared and the one it replaced is gone.
        auto end = [incoming, old] {
            // The closure holds both controllers strongly, since by the time it runs _popup refers
            // to the new one and nothing here would keep the old one alive.
            incoming->endAppearanceTransition();
            if (!old) return;
            old->view()->removeFromSuperview();
            old->endAppearanceTransition();
        };
        if (_transitionStyle == TransitionStyleFade) {
            shown->setCenter(host->center());
            shown->setAlpha(0);
            animate([shown] { shown->setAlpha(1); }, end);
        } else if (_transitionStyle == TransitionStyleDelegate) {
            animate(
                [this, shown, old] {
                    // The delegate is weak and may have gone since its flags were set, so it is
                    // locked before use.
                    auto held = _delegate.lock();
                    if (!held) return;
                    // A replacement asks for the method taking both views, a first presentation
                    // for the one taking a single view. If the matching method is absent nothing
                    // is animated, but the completion still ends the transitions.
                    if (old && _popupFlags.delegateAnimatePresentDismiss)
                        held->popupController_animatePresent_dismiss(this, shown, old->view());
                    else if (!old && _popupFlags.delegateAnimatePresent)
                        held->popupController_animatePresent(this, shown);
                },
                end);
        } else {
            // Any other style has no animation, yet the transitions begun above must still be
            // ended.
            end();
        }
    }
    // Recorded last: until here popup() gives the previous controller, which the check in
    // installMask and the lookup of old depend on.
    _popup = Weak<UXViewController>(popupController);
    _parent = Weak<UXViewController>(parentController);
}

void VXPopupController::tellDidDismiss() {
    if (!_popupFlags.delegateDidDismissPopup) return;
    // The flag says the method existed when the delegate was set; the lock says the delegate is
    // still there. Both are needed.
    if (auto held = _delegate.lock()) held->popupControllerDidDismissPopup(this);
}

void VXPopupController::impl_dismiss(bool animated) {
    Ref<UXViewController> shown = _popup.lock();
    // A second dismissal during a running fade stops here, because the fields are cleared below
    // without waiting for the animation.
    if (!shown || !_parent.lock()) return;
    // The delegate's callbacks may drop the last outside reference to this controller, and the
    // fields are still used after them.
    Ref<VXPopupController> keep(this);
    if (_popupFlags.delegateWillDismissPopup)
        if (auto held = _delegate.lock()) held->popupControllerWillDismissPopup(this);
    shown->beginAppearanceTransition_animated(false, animated);
    UXView* view = shown->view();
    // shown is captured strongly because _popup is cleared before an animated dismissal ends. The
    // delegate hears of it only after the view is out and the transition has ended.
    auto end = [keep, shown] {
        shown->view()->removeFromSuperview();
        shown->endAppearanceTransition();
        keep->tellDidDismiss();
    };
    if (animated && _transitionStyle == TransitionStyleFade) {
        animate([view] { view->setAlpha(0); }, end);
    } else if (animated && _transitionStyle == TransitionStyleDelegate) {
        animate(
            [this, view] {
                // Without this method the view does not change during the animation, and end still
                // removes it.
                if (_popupFlags.delegateAnimateDismiss)
                    if (auto held = _delegate.lock()) held->popupController_animateDismiss(this, view);
            },
            end);
    } else if (animated) {
        end();  // no animation step of its own: it ends at once
    } else {
        // Keeps the order of the closure above: view out, transition ended, delegate told.
        view->removeFromSuperview();
        shown->endAppearanceTransition();
        tellDidDismiss();
    }
    // Runs on every path without waiting, so touches reach the dimmed view again while the popup
    // may still be fading out.
    removeMask();
    _popup = nullptr;
    _parent = nullptr;
    _dimmedView = nullptr;
}

// Goes through the public method, so an override of the dismissal also sees taps on the mask.
void VXPopupController::onMaskTap(OBObject*) { dismissPopupViewControllerAnimated(true); }

void VXPopupController::obRegister(OBRegistry& r) {
    using C = VXPopupController;
    // onMaskTap: must be registered because the mask's button finds its action by selector.
    r.def<C, OBObject>("VXPopupController")
        .ivar("_mask", &C::_mask)
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("transitionStyle", &C::transitionStyle, &C::setTransitionStyle)
        .property("animationDuration", &C::animationDuration, &C::setAnimationDuration)
        .exposed("popup", &C::popup)
        .exposed("parent", &C::parent)
        .dispatched("init", &C::impl_init)
        .dispatched("presentPopupViewController:parent:dimmedView:animated:", &C::impl_present)
        .dispatched("dismissPopupViewControllerAnimated:", &C::impl_dismiss)
        .exposed("onMaskTap:", &C::onMaskTap);
    // Every method is optional, which is why setDelegate probes each one.
    r.protocol("VXPopupControllerDelegate")
        .optional<void(VXPopupController*)>("popupControllerWillDismissPopup:")
        .optional<void(VXPopupController*)>("popupControllerDidDismissPopup:")
        .optional<void(VXPopupController*, UXView*)>("popupController:animatePresent:")
        .optional<void(VXPopupController*, UXView*)>("popupController:animateDismiss:")
        .optional<void(VXPopupController*, UXView*, UXView*)>("popupController:animatePresent:dismiss:");
}
