/*
 * Presents one overlay at a time for the reader's controllers and dismisses it again. The public
 * show methods differ only in the anchor they pass to showOverlay, which packs the presentation
 * into a closure and runs it at once, or as the completion of dismissing the overlay already
 * showing. _overlay remembers the presented controller weakly, and _popoverOnPhone holds the
 * answer given when the presentation asks how to adapt to a compact width.
 */
#include "app/reader/shell/base/FLViewController.h"

#include "app/mediacore/controllers/VXPopoverController.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(FLViewController);

void FLViewController::impl_releaseViews() {
    // The overlay goes before the superclass releases the views, since its popover may be anchored
    // to one of them.
    dismissCurrentPopoverWithCompletion({});
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("releaseViews"));
}

bool FLViewController::isShowingOverlay() const {
    Ref<UXViewController> overlay = _overlay.lock();
    // A controller that is still alive but no longer presented does not count. The kit's popover
    // does count, so this can be true while overlay() returns null.
    return (overlay && overlay->presentingViewController()) || VXPopoverController::currentVisiblePopover();
}

Ref<UXViewController> FLViewController::overlay() const {
    // Once dismissed it is no longer shown: asking it for its presentation then would make it a new one.
    Ref<UXViewController> overlay = _overlay.lock();
    return overlay && overlay->presentingViewController() ? overlay : nullptr;
}

void FLViewController::dismissCurrentPopoverWithCompletion(std::function<void()> completion) {
    Ref<UXViewController> overlay = _overlay.lock();
    // Cleared before the dismissal starts, because the completion may present the next overlay and
    // set _overlay itself; clearing it afterwards would lose that one.
    _overlay = nullptr;
    if (overlay && overlay->presentingViewController()) {
        // The completion is handed to the animated dismissal and runs when that ends, so this path
        // must return without calling it below.
        overlay->dismissViewControllerAnimated_completion(true, std::move(completion));
        return;
    }
    // Reached when this controller's own overlay is not showing. The kit's popover closes without
    // animation, and the completion follows directly.
    if (Ref<VXPopoverController> popover = Ref(VXPopoverController::currentVisiblePopover())) popover->dismissPopoverAnimated(false);
    // Callers pass an empty function when they have nothing to run, and calling an empty
    // std::function would throw.
    if (completion) completion();
}

Ref<UXBarButtonItem> FLViewController::barButtonItemForButton(UXView* button) {
    return UXBarButtonItem::makeWithCustomView(Ref<UXView>(button));
}

void FLViewController::showOverlay(UXViewController* controller, bool popoverOnPhone,
                                   std::vector<Ref<UXView>> passthroughViews, UXColor* backgroundColor,
                                   const std::function<void(UXPopoverPresentationController*)>& anchor) {
    if (!controller) return;
    // The presentation may have to wait for another overlay's dismissal, after the caller has
    // returned. Strong references keep this controller and the new one alive until then.
    Ref<FLViewController> keep(this);
    Ref<UXViewController> shown(controller);
    // The views, colour and anchor are captured by value for the same delay. The closure is
    // mutable so that it can move the passthrough views out, which is fine because it runs once.
    auto present = [keep, shown, popoverOnPhone, passthroughViews = std::move(passthroughViews),
                    color = Ref<UXColor>(backgroundColor), anchor]() mutable {
        // The style is chosen first, so that the presentation controller fetched next is a
        // popover's.
        shown->setModalPresentationStyle(UXModalPresentationStylePopover);
        UXPopoverPresentationController* popover = shown->popoverPresentationController();
        popover->setDelegate(keep.get());
        anchor(popover);
        popover->setPassthroughViews(std::move(passthroughViews));
        if (color) popover->setBackgroundColor(color);
        // Set before presenting, because the delegate method reads it when the presentation
        // adapts. Setting it inside the closure also leaves the outgoing overlay its own answer
        // until it has gone.
        keep->_popoverOnPhone = popoverOnPhone;
        // Held weakly: the presentation keeps the overlay alive, and once it is destroyed lock()
        // gives null, which counts as no overlay.
        keep->_overlay = Weak<UXViewController>(shown.get());
        keep->presentViewController_animated_completion(shown.get(), true);
    };
    // One overlay at a time: the one showing goes first.
    if (isShowingOverlay()) dismissCurrentPopoverWithCompletion(std::move(present));
    else present();
}

void FLViewController::showOverlayViewController_fromItem_popoverOnPhone_passthroughViews_popoverBackgroundColor(
    UXViewController* controller, UXBarButtonItem* item, bool popoverOnPhone, std::vector<Ref<UXView>> passthroughViews,
    UXColor* backgroundColor) {
    // Held strongly because the item is used only when the closure presents, possibly after a
    // dismissal.
    Ref<UXBarButtonItem> anchor(item);
    showOverlay(controller, popoverOnPhone, std::move(passthroughViews), backgroundColor,
                [anchor](UXPopoverPresentationController* p) { p->setBarButtonItem(anchor.get()); });
}

void FLViewController::showOverlayViewController_fromView_popoverOnPhone_popoverBackgroundColor(
    UXViewController* controller, UXView* view, bool popoverOnPhone, UXColor* backgroundColor) {
    Ref<UXView> anchor(view);
    showOverlay(controller, popoverOnPhone, {}, backgroundColor, [anchor](UXPopoverPresentationController* p) {
        p->setSourceView(anchor.get());
        // The rectangle is in the source view's own coordinates: a 40 by 40 view at (300, 500)
        // gives (0, 0, 40, 40). It is read at presentation time, so a view resized in the meantime
        // is anchored at its new size.
        p->setSourceRect(anchor ? anchor->bounds() : GFRectZero);
    });
}

void FLViewController::showStandardOverlayViewController_fromBarButtonItem_popoverBackgroundColor(
    UXViewController* controller, UXBarButtonItem* item, UXColor* backgroundColor) {
    showOverlayViewController_fromItem_popoverOnPhone_passthroughViews_popoverBackgroundColor(controller, item, false, {},
                                                                                             backgroundColor);
}

void FLViewController::hideOverlayViewController(OBObject*) { dismissCurrentPopoverWithCompletion({}); }

int64_t FLViewController::adaptivePresentationStyleForPresentationController(UXPresentationController*) {
    // None means no adaptation, so the popover stays a popover; otherwise the overlay fills the
    // screen.
    return _popoverOnPhone ? UXModalPresentationStyleNone : UXModalPresentationStyleFullScreen;
}

void FLViewController::obRegister(OBRegistry& r) {
    using C = FLViewController;
    // A name registered as dispatched can be overridden by a subclass, which reaches this version
    // with obSendSuper, as the slider popovers do for releaseViews. The strings must match the
    // selectors that callers send.
    r.def<C, VXViewController>("FLViewController")
        .adopts("UXPopoverPresentationControllerDelegate")
        .property("layoutDirection", &C::layoutDirection, &C::setLayoutDirection)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .exposed("dismissCurrentPopover", &C::dismissCurrentPopover)
        .exposed("barButtonItemForButton:", &C::barButtonItemForButton)
        .exposed("showOverlayViewController:fromItem:popoverOnPhone:passthroughViews:popoverBackgroundColor:",
                 &C::showOverlayViewController_fromItem_popoverOnPhone_passthroughViews_popoverBackgroundColor)
        .exposed("showOverlayViewController:fromView:popoverOnPhone:popoverBackgroundColor:",
                 &C::showOverlayViewController_fromView_popoverOnPhone_popoverBackgroundColor)
        .exposed("showStandardOverlayViewController:fromBarButtonItem:popoverBackgroundColor:",
                 &C::showStandardOverlayViewController_fromBarButtonItem_popoverBackgroundColor)
        .exposed("hideOverlayViewController:", &C::hideOverlayViewController)
        .exposed("adaptivePresentationStyleForPresentationController:", &C::adaptivePresentationStyleForPresentationController)
        .exposed("popoverPresentationControllerDidDismissPopover:", &C::popoverPresentationControllerDidDismissPopover);
}
