/*
 * Takes two controllers from the first appearance calls to the last completion. run() hands both a
 * coordinator, begins their appearance transitions and then reaches runAnimations(), directly or
 * by way of the main queue and, when there is one, the interaction controller. Either the animator
 * or defaultSlide() moves the views, and both paths have to end in completeTransition(), which
 * does the clean-up once. Interactive progress freezes the container's layer and sets its time
 * offset; endInteraction() lets the time run again.
 */
#include "platform/ui/UXTransitionContext.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransitionCoordinator.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(UXTransitionContext);

namespace {

void removeAnimationsBelow(UXLayer* layer) {
    layer->removeAllAnimations();
    // Loops over a copy that holds references, since what runs when an animation is removed may
    // change the sublayers.
    for (auto& sub : std::vector<Ref<UXLayer>>(layer->sublayers())) removeAnimationsBelow(sub.get());
}

}  // namespace

Ref<UXTransitionContext> UXTransitionContext::make(UXViewController* from, UXViewController* to, UXView* container,
                                                   bool animated) {
    Ref<UXTransitionContext> c = adopt(new UXTransitionContext());
    c->_from = from;
    c->_to = to;
    c->_container = container;
    c->_animated = animated;
    return c;
}

// An empty rectangle means no change: the default slide and the reset after a cancel skip it and
// leave the view's frame as it is.
void UXTransitionContext::setFrames(GFRect fromInitial, GFRect fromFinal, GFRect toInitial, GFRect toFinal) {
    _fromInitial = fromInitial;
    _fromFinal = fromFinal;
    _toInitial = toInitial;
    _toFinal = toFinal;
}

void UXTransitionContext::setAnimator(OBObject* animator) {
    _animator.set(animator);
    // The delegate is only a weak reference, so the hold keeps the animator alive as long as the
    // context needs it; it is taken only if the delegate was set.
    _animatorHold = _animator ? Ref<OBObject>(animator) : nullptr;
}

void UXTransitionContext::setInteractionController(OBObject* controller) {
    _interaction.set(controller);
    _interactionHold = _interaction ? Ref<OBObject>(controller) : nullptr;
}

double UXTransitionContext::duration() {
    if (!_animated) return 0;
    if (auto a = _animator.lock()) return a->transitionDuration(this);
    return defaultDuration;
}

void UXTransitionContext::run() {
    // Callbacks may drop the last outside reference, so run holds its own.
    Ref<UXTransitionContext> keep(this);
    // The coordinator must be in place before the appearance calls, so that controllers can
    // register with it from inside them.
    _coordinator = UXTransitionCoordinator::makeForContext(this);
    for (UXViewController* vc : {_from.get(), _to.get()})
        if (vc) vc->setTransitionCoordinator(_coordinator.get());
    if (_from && _fromAppearance) _from->beginAppearanceTransition_animated(false, _animated);
    if (_to && _toAppearance) _to->beginAppearanceTransition_animated(true, _animated);
    if (auto prepare = std::move(_prepare)) prepare();
    if (!_animated) return runAnimations();
    // The animations start on the next turn, so what the controllers register in their
    // appearance callbacks, or the caller just after the call, runs alongside.
    if (_interaction) {
        // The layer is frozen before animations are added, so they wait for
        // updateInteractiveTransition instead of playing.
        _interactive = _initiallyInteractive = true;
        _container->layer()->setSpeed(0);
    }
    obDispatchAsync(obDispatchGetMainQueue(), [keep] {
        if (keep->_done) return;
        // Tests the flag that stays set, not _interactive: the interaction may have ended before
        // this turn, and its controller still has to start the transition.
        if (keep->_initiallyInteractive) {
            if (auto i = keep->_interaction.lock()) return i->startInteractiveTransition(keep.get());
        }
        keep->runAnimations();
    });
}

void UXTransitionContext::runAnimations() {
    Ref<UXTransitionContext> keep(this);
    if (auto a = _animated ? _animator.lock() : decltype(_animator.lock()){}) a->animateTransition(this);
    else defaultSlide();
    // A transition that completed inside the call has already run the coordinator's completions,
    // so nothing is started alongside after them.
    if (!_done) _coordinator->runAlongsideAnimations();
}

void UXTransitionContext::defaultSlide() {
    UXView* toView = viewForKey(UXTransitionContextToViewKey);
    UXView* fromView = viewForKey(UXTransitionContextFromViewKey);
    if (toView) {
        if (_addsToView && toView->superview() != _container.get()) _container->addSubview(toView);
        if (!GFRectIsEmpty(_toInitial) && _animated) toView->setFrame(_toInitial);
    }
    Ref<UXTransitionContext> self(this);
    auto move = [self, toView, fromView] {
        if (toView && !GFRectIsEmpty(self->_toFinal)) toView->setFrame(self->_toFinal);
        if (fromView && !GFRectIsEmpty(self->_fromFinal)) fromView->setFrame(self->_fromFinal);
    };
    if (!_animated) {
        move();
        completeTransition(true);
        return;
    }
    // The finished flag is ignored, because ending an interaction removes the animations whichever
    // way it went; _cancelled holds the outcome.
    UXView::animateWithDuration_delay_options_animations_completion(
        duration(), 0, 0, move, [self](bool) { self->completeTransition(!self->transitionWasCancelled()); });
}

void UXTransitionContext::updateInteractiveTransition(double percentComplete) {
    // The clamp would let NaN through into the layer's time. With a duration of 0.35, a progress
    // of 0.4 sets the offset to 0.14.
    if (!_interactive || std::isnan(percentComplete)) return;
    _percent = std::clamp(percentComplete, 0.0, 1.0);
    _container->layer()->setTimeOffset(_percent * duration());
}

void UXTransitionContext::finishInteractiveTransition() { endInteraction(false); }

void UXTransitionContext::cancelInteractiveTransition() { endInteraction(true); }

void UXTransitionContext::endInteraction(bool cancelled) {
    if (!_interactive) return;
    Ref<UXTransitionContext> keep(this);
    // Both flags are set before the animations are removed, since that removal can run the
    // completion that reads _cancelled.
    _interactive = false;
    _cancelled = cancelled;
    if (!cancelled) _percent = 1;
    _coordinator->runInteractionChanges();
    UXLayer* layer = _container->layer();
    layer->setSpeed(1);
    layer->setTimeOffset(0);
    removeAnimationsBelow(layer);
}

void UXTransitionContext::completeTransition(bool didComplete) {
    if (_done) return;
    Ref<UXTransitionContext> keep(this);
    _done = true;
    // The argument has the last word and replaces what endInteraction stored.
    _cancelled = !didComplete;
    UXView* toView = viewForKey(UXTransitionContextToViewKey);
    UXView* fromView = viewForKey(UXTransitionContextFromViewKey);
    if (didComplete) {
        _percent = 1;
        // A view that serves both controllers has to stay, so it is not removed as the outgoing
        // one.
        if (_removesFromView && fromView && fromView != toView) fromView->removeFromSuperview();
    } else {
        if (toView && toView != fromView && toView->superview() == _container.get()) toView->removeFromSuperview();
        if (fromView && !GFRectIsEmpty(_fromInitial)) fromView->setFrame(_fromInitial);
    }
    _coordinator->runCompletions();
    endAppearance(didComplete);
    // A completion may have started another transition, whose coordinator must not be cleared
    // here.
    for (UXViewController* vc : {_from.get(), _to.get()})
        if (vc && vc->transitionCoordinator() == _coordinator.get()) vc->setTransitionCoordinator(nullptr);
    // Moved into a local so that whatever the completion captured is released after the call.
    if (auto done = std::move(_completion)) done(didComplete);
    static const OBSel ended = obSel("animationEnded:");
    uxTellDelegate(_animator, ended, [&](UXViewControllerAnimatedTransitioning* a) { a->animationEnded(didComplete); });
}

void UXTransitionContext::endAppearance(bool didComplete) {
    // A controller whose begin call was switched off gets no end call either, which keeps the
    // calls paired.
    UXViewController* from = _fromAppearance ? _from.get() : nullptr;
    UXViewController* to = _toAppearance ? _to.get() : nullptr;
    if (didComplete) {
        if (from) from->endAppearanceTransition();
        if (to) to->endAppearanceTransition();
        return;
    }
    // Sent back: the incoming controller leaves again and the outgoing one stays.
    if (to) to->cancelBeginAppearanceTransition();
    if (from) from->cancelBeginAppearanceTransition();
}

UXViewController* UXTransitionContext::viewControllerForKey(const std::string& key) {
    if (key == UXTransitionContextFromViewControllerKey) return _from.get();
    if (key == UXTransitionContextToViewControllerKey) return _to.get();
    return nullptr;
}

UXView* UXTransitionContext::viewForKey(const std::string& key) {
    if (key == UXTransitionContextFromViewKey) return _from ? _from->view() : nullptr;
    if (key == UXTransitionContextToViewKey) return _to ? _to->view() : nullptr;
    return nullptr;
}

GFRect UXTransitionContext::initialFrameForViewController(UXViewController* controller) {
    // Without the null check, a null argument would match a missing _from and return its frame.
    if (controller && controller == _from.get()) return _fromInitial;
    if (controller && controller == _to.get()) return _toInitial;
    return GFRectZero;
}

GFRect UXTransitionContext::finalFrameForViewController(UXViewController* controller) {
    if (controller && controller == _from.get()) return _fromFinal;
    if (controller && controller == _to.get()) return _toFinal;
    return GFRectZero;
}

void UXTransitionContext::obRegister(OBRegistry& r) {
    // Only methods of the context protocol are exposed; run and the setters are not.
    r.def<UXTransitionContext, OBObject>("UXTransitionContext")
        .adopts("UXViewControllerContextTransitioning")
        .exposed("containerView", &UXTransitionContext::containerView)
        .exposed("isAnimated", &UXTransitionContext::isAnimated)
        .exposed("isInteractive", &UXTransitionContext::isInteractive)
        .exposed("transitionWasCancelled", &UXTransitionContext::transitionWasCancelled)
        .exposed("presentationStyle", &UXTransitionContext::presentationStyle)
        .exposed("updateInteractiveTransition:", &UXTransitionContext::updateInteractiveTransition)
        .exposed("finishInteractiveTransition", &UXTransitionContext::finishInteractiveTransition)
        .exposed("cancelInteractiveTransition", &UXTransitionContext::cancelInteractiveTransition)
        .exposed("completeTransition:", &UXTransitionContext::completeTransition)
        .exposed("viewControllerForKey:", &UXTransitionContext::viewControllerForKey)
        .exposed("viewForKey:", &UXTransitionContext::viewForKey)
        .exposed("initialFrameForViewController:", &UXTransitionContext::initialFrameForViewController)
        .exposed("finalFrameForViewController:", &UXTransitionContext::finalFrameForViewController);
}
