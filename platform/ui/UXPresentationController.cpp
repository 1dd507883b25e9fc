/*
 * Runs the presentation and dismissal of one view controller over another inside a window. A
 * presentation prepares, adapts its style, puts a container view in the window and hands a
 * transition context the frames, the animator and a completion; a dismissal does the reverse with
 * the same container. The steps a subclass may change go out as messages by selector, so what the
 * subclass registered answers them. What the presentation records about the presenter's view, its
 * superview, its index and whether it was removed, is what the dismissal uses to put it back.
 */
#include "platform/ui/UXPresentationController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXTransitionContext.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXViewControllerTransitioningDelegate.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>

OB_REGISTERS(UXPresentationController);

Ref<UXPresentationController> UXPresentationController::makeWithPresentedViewController_presentingViewController(
    UXViewController* presented, UXViewController* presenting) {
    Ref<UXPresentationController> p = adopt(new UXPresentationController());
    p->initWithPresentedViewController_presentingViewController(presented, presenting);
    return p;
}

// Both controllers are held weakly, so either may be gone later, and the methods that run
// transitions check for that first. With no presented controller the style keeps its default.
void UXPresentationController::initWithPresentedViewController_presentingViewController(UXViewController* presented,
                                                                                       UXViewController* presenting) {
    _presented = Weak<UXViewController>(presented);
    _presenting = Weak<UXViewController>(presenting);
    if (presented) _style = presented->modalPresentationStyle();
}

// Like the other hooks below, this sends a message instead of calling its impl_ method, so that a
// handler a subclass registered for the selector is used. Code in this class should go through the
// hook too, since a direct call to the impl_ method would bypass that handler. The selector is
// looked up once and kept in a static.
UXView* UXPresentationController::presentedView() {
    static const OBSel sel = obSel("presentedView");
    return obSend<UXView*>(this, sel);
}

UXView* UXPresentationController::impl_presentedView() {
    UXViewController* vc = presentedViewController();
    return vc ? vc->view() : nullptr;
}

GFRect UXPresentationController::frameOfPresentedViewInContainerView() {
    static const OBSel sel = obSel("frameOfPresentedViewInContainerView");
    return obSend<GFRect>(this, sel);
}

// By default the presented view fills the container. Without a container the result is a zero
// rect, so the container has to exist before the frame is asked for.
GFRect UXPresentationController::impl_frameOfPresented() { return _container ? _container->bounds() : GFRectZero; }

void UXPresentationController::presentationTransitionWillBegin() {
    static const OBSel sel = obSel("presentationTransitionWillBegin");
    obSend<void>(this, sel);
}

// Sent from the transition's completion with false when it was cancelled. The container is still
// in the window and the controllers are still linked at that point, so a handler can reach both.
void UXPresentationController::presentationTransitionDidEnd(bool completed) {
    static const OBSel sel = obSel("presentationTransitionDidEnd:");
    obSend<void>(this, sel, completed);
}

void UXPresentationController::dismissalTransitionWillBegin() {
    static const OBSel sel = obSel("dismissalTransitionWillBegin");
    obSend<void>(this, sel);
}

// Sent before the container is removed and the controllers are unlinked. With false the dismissal
// was cancelled and the presentation goes on, so a handler must not tear down what it set up.
void UXPresentationController::dismissalTransitionDidEnd(bool completed) {
    static const OBSel sel = obSel("dismissalTransitionDidEnd:");
    obSend<void>(this, sel, completed);
}

bool UXPresentationController::shouldRemovePresentersView() {
    static const OBSel sel = obSel("shouldRemovePresentersView");
    return obSend<bool>(this, sel);
}

void UXPresentationController::containerViewWillLayoutSubviews() {
    static const OBSel sel = obSel("containerViewWillLayoutSubviews");
    obSend<void>(this, sel);
}

void UXPresentationController::containerViewDidLayoutSubviews() {
    static const OBSel sel = obSel("containerViewDidLayoutSubviews");
    obSend<void>(this, sel);
}

void UXPresentationController::preferredContentSizeDidChangeForChildContentContainer(UXViewController* child) {
    static const OBSel sel = obSel("preferredContentSizeDidChangeForChildContentContainer:");
    obSend<void>(this, sel, child);
}

void UXPresentationController::viewWillTransitionToSize_withTransitionCoordinator(GFSize size, OBObject* coordinator) {
    static const OBSel sel = obSel("viewWillTransitionToSize:withTransitionCoordinator:");
    obSend<void>(this, sel, size, coordinator);
}

// The container is resized first because the presented view's frame is by default taken from its
// bounds: going from 768 × 1024 to 1024 × 768, asking earlier would return the old size. The
// layout hooks bracket the change of frame, and the presented controller is told last, once its
// view already has the new frame. Before a container exists nothing happens, and the controller is
// not told either.
void UXPresentationController::impl_willTransitionToSize(GFSize size, OBObject* coordinator) {
    if (!_container) return;
    _container->setFrame({_container->frame().origin, size});
    containerViewWillLayoutSubviews();
    if (UXView* v = presentedView()) v->setFrame(frameOfPresentedViewInContainerView());
    containerViewDidLayoutSubviews();
    if (UXViewController* vc = presentedViewController()) vc->viewWillTransitionToSize_withTransitionCoordinator(size, coordinator);
}

// Decides whether a popover is shown in another style; other styles are left as they are. In a
// window of compact width the style becomes full screen unless the delegate names another, and an
// answer of none or popover keeps the popover. The flag is cleared first, so a result from an
// earlier run cannot linger.
void UXPresentationController::adapt(UXTraitCollection* traits) {
    _adapted = false;
    static const OBSel withTraits = obSel("adaptivePresentationStyleForPresentationController:traitCollection:");
    static const OBSel plain = obSel("adaptivePresentationStyleForPresentationController:");
    if (_style != UXModalPresentationStylePopover) return;
    // A compact height alone keeps the popover unless the delegate, asked with the traits, says otherwise.
    const bool compactWidth = traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact;
    const bool compactHeight = traits->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
    // With a regular width, the delegate gets a say only if the height is compact and it
    // implements the question with traits. One that implements just the plain question is not
    // asked, and the popover stays.
    if (!compactWidth && !(compactHeight && _delegate.respondsToSelector(withTraits))) return;
    int64_t style = UXModalPresentationStyleFullScreen;
    // A delegate that implements both questions gets only the one with traits.
    if (_delegate.respondsToSelector(withTraits))
        style = uxAskDelegate(_delegate, withTraits, style, [&](UXAdaptivePresentationControllerDelegate* d) {
            return d->adaptivePresentationStyleForPresentationController_traitCollection(this, traits);
        });
    else
        style = uxAskDelegate(_delegate, plain, style, [&](UXAdaptivePresentationControllerDelegate* d) {
            return d->adaptivePresentationStyleForPresentationController(this);
        });
    if (style == UXModalPresentationStyleNone || style == UXModalPresentationStylePopover) return;
    _style = style;
    _adapted = true;
}

// Asks the transitioning delegate for an animator and returns null when there is no delegate, it
// is of another type or it does not implement the method. The cast alone is not enough, because
// the methods are optional. The presented controller must still exist; both callers check that
// first. On presentation, the presenting controller is also passed as the source.
Ref<OBObject> UXPresentationController::askAnimator(bool presenting) {
    UXViewController* presented = presentedViewController();
    OBObject* delegate = presented->transitioningDelegate();
    auto* d = dynamic_cast<UXViewControllerTransitioningDelegate*>(delegate);
    if (!d) return nullptr;
    if (presenting) {
        static const OBSel sel = obSel("animationControllerForPresentedController:presentingController:sourceController:");
        return obRespondsToSelector(delegate, sel)
                   ? d->animationControllerForPresentedController_presentingController_sourceController(
                         presented, presentingViewController(), presentingViewController())
                   : nullptr;
    }
    static const OBSel sel = obSel("animationControllerForDismissedController:");
    return obRespondsToSelector(delegate, sel) ? d->animationControllerForDismissedController(presented) : nullptr;
}

// Without an animator the delegate is not asked for an interaction controller at all, so the
// animator has to be obtained first.
Ref<OBObject> UXPresentationController::askInteraction(bool presenting, OBObject* animator) {
    OBObject* delegate = presentedViewController()->transitioningDelegate();
    auto* d = dynamic_cast<UXViewControllerTransitioningDelegate*>(delegate);
    if (!d || !animator) return nullptr;
    static const OBSel forPresentation = obSel("interactionControllerForPresentation:");
    static const OBSel forDismissal = obSel("interactionControllerForDismissal:");
    if (!obRespondsToSelector(delegate, presenting ? forPresentation : forDismissal)) return nullptr;
    return presenting ? d->interactionControllerForPresentation(animator) : d->interactionControllerForDismissal(animator);
}

// Returns false, with nothing changed and the completion not called, when the presented controller
// is gone or the presenter's view is not in a window. True means only that the transition was
// started; its outcome arrives in the completion.
bool UXPresentationController::runPresentation(bool animated, std::function<void()> completion) {
    Ref<UXViewController> presented(presentedViewController()), presenter(presentingViewController());
    UXView* presentersView = presenter ? presenter->viewIfLoaded() : nullptr;
    UXWindow* window = presentersView ? presentersView->window() : nullptr;
    if (!presented || !window) return false;
    Ref<UXPresentationController> keep(this);
    // Read afresh because adapt may have replaced the style in an earlier run, and because the
    // controller's own setting may have changed since this object was made.
    _style = presented->modalPresentationStyle();
    // Must come before anything is added to the window, since it can raise, as a popover without
    // an anchor does, and the window is then left as it was. It also precedes adapt, so the
    // delegate hears that a popover is being prepared before it is asked about the style.
    prepareToPresent(window);
    adapt(window->traitCollection().get());
    _container = makeContainerView(window->bounds());
    _container->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // The container is in the window before the hooks below run, so they can add views to it and
    // work out frames from its bounds.
    window->addSubview(_container.get());
    presentationTransitionWillBegin();
    GFRect final = frameOfPresentedViewInContainerView();
    GFRect initial = final;
    // An animated presentation starts one container height lower and slides up: in a container
    // 1024 high, a final y of 0 gives a start of 1024. Without animation both frames are equal.
    if (animated) initial.origin.y += _container->bounds().size.height;
    // The place of the presenter's view is noted now, while it still has a superview. For subviews
    // x, presenter, y the index is 1, which later puts it back between the two. The container was
    // added on top, so it does not shift this index.
    bool removes = shouldRemovePresentersView();
    if (removes) {
        _presentersSuperview = Weak<UXView>(presentersView->superview());
        auto& siblings = presentersView->superview()->subviews();
        _presentersIndex = std::find(siblings.begin(), siblings.end(), Ref<UXView>(presentersView)) - siblings.begin();
    }
    Ref<UXTransitionContext> context = UXTransitionContext::make(presenter.get(), presented.get(), _container.get(), animated);
    context->setFrames(GFRectZero, GFRectZero, initial, final);
    context->setRemovesFromView(removes);
    // The presenter gets appearance messages only if its view is removed; the presented controller
    // gets them in either case.
    context->setSendsAppearance_from_to(removes, true);
    context->setPresentationStyle(_style);
    Ref<OBObject> animator = askAnimator(true);
    context->setAnimator(animator.get());
    context->setInteractionController(askInteraction(true, animator.get()).get());
    // Capturing keep holds this object until the transition has finished. A cancelled presentation
    // takes the container away and unlinks the controllers without calling the caller's
    // completion. The removal flag is set only on success, so a dismissal never restores a view on
    // account of a presentation that did not finish.
    context->setCompletion([keep, removes, completion = std::move(completion)](bool done) {
        keep->presentationTransitionDidEnd(done);
        if (!done) {
            keep->_container->removeFromSuperview();
            keep->unlink();
            return;
        }
        keep->_removedPresenter = removes;
        if (completion) completion();
    });
    context->run();
    return true;
}

// Returns false without sending anything when either controller is gone or there is no container,
// that is, nothing was presented. The controllers swap roles in the context: the presented one is
// now the one being left.
bool UXPresentationController::runDismissal(bool animated, std::function<void()> completion) {
    Ref<UXViewController> presented(presentedViewController()), presenter(presentingViewController());
    if (!presented || !presenter || !_container) return false;
    Ref<UXPresentationController> keep(this);
    dismissalTransitionWillBegin();
    UXView* shown = presentedView();
    GFRect now = shown ? shown->frame() : GFRectZero;
    GFRect away = now;
    // Mirrors the presentation by sliding down one container height from wherever the view is now,
    // which need not be the frame it was first given.
    if (animated) away.origin.y += _container->bounds().size.height;
    Ref<UXTransitionContext> context = UXTransitionContext::make(presented.get(), presenter.get(), _container.get(), animated);
    context->setFrames(now, away, GFRectZero, GFRectZero);
    // The presenter's view does not go into the container: it either never left its superview or
    // is put back there by the step below.
    context->setAddsToView(false);
    // The presenter is told that it appears only if the presentation removed its view; otherwise
    // it was visible all along.
    context->setSendsAppearance_from_to(true, _removedPresenter);
    context->setPresentationStyle(_style);
    // Puts the presenter's view back at the index noted during the presentation. The superview is
    // held weakly, and if it has gone in the meantime nothing is inserted.
    auto putBack = [keep, presenter] {
        Ref<UXView> superview = keep->_presentersSuperview.lock();
        if (!superview) return;
        superview->insertSubview_atIndex(presenter->view(), keep->_presentersIndex);
    };
    if (_removedPresenter) context->setPreparation(putBack);
    Ref<OBObject> animator = askAnimator(false);
    context->setAnimator(animator.get());
    context->setInteractionController(askInteraction(false, animator.get()).get());
    context->setCompletion([keep, presenter, completion = std::move(completion)](bool done) {
        keep->dismissalTransitionDidEnd(done);
        if (!done) {
            // A cancelled dismissal takes out again the presenter's view that was put back for the
            // transition. The container and the link between the controllers stay, so the
            // presentation continues and can be dismissed later. The caller's completion is not
            // called.
            if (keep->_removedPresenter) presenter->view()->removeFromSuperview();
            if (Ref<UXViewController> presented = keep->presentedViewController())
                UXViewController::dismissalWasCancelled(presenter.get(), presented.get());
            return;
        }
        // The container goes and the controllers are unlinked before the caller's completion runs,
        // so that code already finds the presentation over. The presenter's class is notified
        // after it.
        keep->_container->removeFromSuperview();
        keep->unlink();
        if (completion) completion();
        UXViewController::dismissalDidEnd(presenter.get());
    });
    context->run();
    return true;
}

// Virtual, so a subclass can supply a container of its own, as the popover does to handle touches
// outside it. The caller sets the resizing mask and adds the view to the window.
Ref<UXView> UXPresentationController::makeContainerView(GFRect bounds) { return UXView::make(bounds); }

// Strong references keep both controllers alive for the length of the call. If either has already
// gone, nothing is done.
void UXPresentationController::unlink() {
    Ref<UXViewController> presented(presentedViewController()), presenter(presentingViewController());
    if (presented && presenter) UXViewController::unlinkPresentation(presenter.get(), presented.get());
}

// The dispatched entries are the handlers behind the hooks above, and their strings must match
// those the hooks send. The hooks for the start of a transition and for container layout share one
// handler, and the two that report an end share another, so a subclass can replace one by
// registering that selector alone.
void UXPresentationController::obRegister(OBRegistry& r) {
    r.def<UXPresentationController, OBObject>("UXPresentationController")
        .exposed("initWithPresentedViewController:presentingViewController:",
                 &UXPresentationController::initWithPresentedViewController_presentingViewController)
        .exposed("presentedViewController", &UXPresentationController::presentedViewController)
        .exposed("presentingViewController", &UXPresentationController::presentingViewController)
        .exposed("containerView", &UXPresentationController::containerView)
        .exposed("presentationStyle", &UXPresentationController::presentationStyle)
        .exposed("_isAdapted", &UXPresentationController::_isAdapted)
        .exposed("setDelegate:", &UXPresentationController::setDelegate)
        .dispatched("presentedView", &UXPresentationController::impl_presentedView)
        .dispatched("frameOfPresentedViewInContainerView", &UXPresentationController::impl_frameOfPresented)
        .dispatched("preferredContentSizeDidChangeForChildContentContainer:", &UXPresentationController::impl_childContentSize)
        .dispatched("presentationTransitionWillBegin", &UXPresentationController::impl_step)
        .dispatched("presentationTransitionDidEnd:", &UXPresentationController::impl_stepCompleted)
        .dispatched("dismissalTransitionWillBegin", &UXPresentationController::impl_step)
        .dispatched("dismissalTransitionDidEnd:", &UXPresentationController::impl_stepCompleted)
        .dispatched("shouldRemovePresentersView", &UXPresentationController::impl_shouldRemovePresentersView)
        .dispatched("containerViewWillLayoutSubviews", &UXPresentationController::impl_step)
        .dispatched("containerViewDidLayoutSubviews", &UXPresentationController::impl_step)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &UXPresentationController::impl_willTransitionToSize);
    // Both questions are optional, which is why adapt checks what the delegate responds to before
    // it chooses one.
    r.protocol("UXAdaptivePresentationControllerDelegate")
        .optional<int64_t(UXPresentationController*, UXTraitCollection*)>(
            "adaptivePresentationStyleForPresentationController:traitCollection:")
        .optional<int64_t(UXPresentationController*)>("adaptivePresentationStyleForPresentationController:");
    r.protocol("UXViewControllerTransitioningDelegate")
        .optional<Ref<OBObject>(UXViewController*)>("animationControllerForDismissedController:");
}
