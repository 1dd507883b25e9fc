/*
 * Lays the sheet over a dimming view in the presentation's container and keeps both fitted to it.
 * The begin hooks build the dimming view and fade it in or out beside the running transition; the
 * end hooks take it away once the sheet is gone or a presentation was called off. The first layout
 * and every size change go through one sizing step, which takes its size rule from the sheet's
 * controller. The later hooks check for the dimming view, since none exists when presentation
 * began without a container.
 */
#include "FLBuyConfirmationPresentationController.h"

#include "FLBuyConfirmationViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXTransitionCoordinator.h"
#include "platform/ui/UXViewController.h"

OB_REGISTERS(FLBuyConfirmationPresentationController);

Ref<FLBuyConfirmationPresentationController> FLBuyConfirmationPresentationController::makeWithPresentedViewController_presentingViewController(
    UXViewController* presented, UXViewController* presenting) {
    Ref<FLBuyConfirmationPresentationController> controller = adopt(new FLBuyConfirmationPresentationController());
    controller->initWithPresentedViewController_presentingViewController(presented, presenting);
    return controller;
}

// The presenting controller's coordinator is asked first, then the presented one's. With no
// coordinator, or one that refuses the animation, the change runs at once, so the dimming reaches
// its end value even without a transition. The block keeps its own copy of the change because it
// may run after this call has returned.
void FLBuyConfirmationPresentationController::alongTransition(std::function<void()> change) {
    UXViewController* presenting = presentingViewController();
    UXTransitionCoordinator* coordinator = presenting ? presenting->transitionCoordinator() : nullptr;
    if (!coordinator && presentedViewController()) coordinator = presentedViewController()->transitionCoordinator();
    if (!coordinator || !coordinator->animateAlongsideTransition_completion([change](auto*) { change(); }, nullptr)) change();
}

void FLBuyConfirmationPresentationController::impl_presentationTransitionWillBegin() {
    UXView* container = containerView();
    if (!container) return;
    _dimmingView = UXView::make(container->bounds());
    _dimmingView->setBackgroundColor(UXColor::colorWithWhite_alpha(0, 0.4));
    // The view starts clear so that the fade to 1 has a start value.
    _dimmingView->setAlpha(0);
    container->addSubview(_dimmingView.get());
    // Added after the dimming view, so the sheet lies above it.
    if (UXView* sheet = presentedView()) container->addSubview(sheet);
    // The sheet gets its final size and place before anything animates; the transition then only
    // scales and fades it there.
    _sizeAndPositionPresentedView();
    // The block holds the view itself and needs nothing from this controller when it runs.
    Ref<UXView> dimming = _dimmingView;
    alongTransition([dimming] { dimming->setAlpha(1); });
}

void FLBuyConfirmationPresentationController::impl_presentationTransitionDidEnd(bool completed) {
    // After a completed presentation the dimming view has to stay, as it is the sheet's background
    // until dismissal.
    if (!completed && _dimmingView) _dimmingView->removeFromSuperview();
}

void FLBuyConfirmationPresentationController::impl_dismissalTransitionWillBegin() {
    if (Ref<UXView> dimming = _dimmingView) alongTransition([dimming] { dimming->setAlpha(0); });
}

void FLBuyConfirmationPresentationController::impl_dismissalTransitionDidEnd(bool completed) {
    // A dismissal that was called off leaves the sheet up, so its background stays attached too.
    if (completed && _dimmingView) _dimmingView->removeFromSuperview();
}

void FLBuyConfirmationPresentationController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    // The superclass hears of the new size first, because this method takes the place of its own.
    obSendSuper<void>(this, obClassOf<UXPresentationController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size,
                      coordinator);
    // The relayout may run later, along the rotation or resize, so it keeps the controller alive
    // until then.
    Ref<FLBuyConfirmationPresentationController> self(this);
    auto relayout = [self] {
        if (self->_dimmingView && self->containerView()) self->_dimmingView->setFrame(self->containerView()->bounds());
        self->_sizeAndPositionPresentedView();
    };
    // The coordinator arrives as a plain object; if it is null or of another type the cast gives
    // null and the relayout runs at once.
    auto* along = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    if (!along || !along->animateAlongsideTransition_completion([relayout](auto*) { relayout(); }, nullptr)) relayout();
}

void FLBuyConfirmationPresentationController::_sizeAndPositionPresentedView() {
    UXView* container = containerView();
    UXView* sheet = presentedView();
    UXViewController* presented = presentedViewController();
    if (!container || !sheet || !presented) return;
    const GFRect bounds = container->bounds();
    const GFSize size = FLBuyConfirmationViewController::sheetSizeForPreferredSize_inContainerSize(presented->preferredContentSize(), bounds.size);
    // Bounds and centre are set rather than the frame because the sheet may carry the transition's
    // scale: at 1.2 a sheet 300 wide has a frame 360 wide. In a 320 by 480 container a preferred
    // 400 by 200 gives bounds of 300 by 200 and a centre of (160, 240).
    sheet->setBounds({{0, 0}, size});
    sheet->setCenter({bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2});
    sheet->layoutIfNeeded();
}

void FLBuyConfirmationPresentationController::obRegister(OBRegistry& r) {
    // The dispatched names are the selectors under which the superclass's hooks are replaced, so
    // each must match its hook exactly, colons included.
    r.def<FLBuyConfirmationPresentationController, UXPresentationController>("FLBuyConfirmationPresentationController")
        .ivar("dimmingView", &FLBuyConfirmationPresentationController::_dimmingView)
        .exposed("_sizeAndPositionPresentedView", &FLBuyConfirmationPresentationController::_sizeAndPositionPresentedView)
        .dispatched("presentationTransitionWillBegin", &FLBuyConfirmationPresentationController::impl_presentationTransitionWillBegin)
        .dispatched("presentationTransitionDidEnd:", &FLBuyConfirmationPresentationController::impl_presentationTransitionDidEnd)
        .dispatched("dismissalTransitionWillBegin", &FLBuyConfirmationPresentationController::impl_dismissalTransitionWillBegin)
        .dispatched("dismissalTransitionDidEnd:", &FLBuyConfirmationPresentationController::impl_dismissalTransitionDidEnd)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &FLBuyConfirmationPresentationController::impl_viewWillTransitionToSize);
}
