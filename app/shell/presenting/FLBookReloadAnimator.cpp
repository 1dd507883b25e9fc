/*
 * Slides a new reader's view beneath the old one and fades the old one out once the new content is
 * ready. animateTransition places the view, builds a hidden spinner and enters performCrossFade,
 * which either starts the fade or arms two main-queue timers and returns. bookContentDidLoad,
 * called by the reader or by the second timer, enters performCrossFade again. _contentLoaded is
 * never reset, so an animator serves a single transition.
 */
#include "app/shell/presenting/FLBookReloadAnimator.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXViewControllerContextTransitioning.h"

#include <cmath>
#include <string>
#include <utility>

OB_REGISTERS(FLBookReloadAnimator);

Ref<FLBookReloadAnimator> FLBookReloadAnimator::make() { return adopt(new FLBookReloadAnimator()); }

FLBookReloadAnimator::~FLBookReloadAnimator() = default;

double FLBookReloadAnimator::transitionDuration(UXViewControllerContextTransitioning* context) {
    _t.load(context);
    return kDuration;
}

// Both sides must be above zero, which also keeps the division valid. Otherwise the size is
// reported and 1.0 lets the caller carry on.
double FLBookReloadAnimator::aspectRatio() const {
    const GFSize size = _t.containerView ? _t.containerView->bounds().size : GFSize{0, 0};
    if (size.width > 0 && size.height > 0) return size.width / size.height;
    const std::string shown = "{" + std::to_string(size.width) + ", " + std::to_string(size.height) + "}";
    OBAssertionHandler::reportFormat("-[FLBookReloadAnimator aspectRatio]", "FLBookReloadAnimator", __LINE__,
                                     "Invalid container view size: %s", shown.c_str());
    return 1.0;
}

void FLBookReloadAnimator::animateTransition(UXViewControllerContextTransitioning* context) {
    _t.load(context);
    if (!_t.containerView) {
        // Nowhere to show the swap: it is a cut.
        return _t.complete();
    }
    if (UXView* to = _t.to ? _t.to->view() : nullptr) {
        // Index 0 is the bottom of the container, so the old view keeps covering the new one until
        // it fades. The frame and layout are settled now, so the new view is already in place when
        // it shows through.
        _t.containerView->insertSubview_atIndex(to, 0);
        to->setFrame(_t.containerView->bounds());
        to->layoutIfNeeded();
    }
    setupSpinner();
    performCrossFade();
}

void FLBookReloadAnimator::setupSpinner() {
    const GFRect bounds = _t.containerView->bounds();
    // The spinner is 112 points on a 1024 by 768 screen and scales with the height in landscape,
    // the width in portrait. For 768 by 1024 the ratio is 0.75, the scale 768 / 1024 = 0.75 and
    // the side 84.
    const double scale = aspectRatio() > 0.9 ? bounds.size.height / 768 : bounds.size.width / 1024;
    const double side = std::round(112 * scale);
    _spinnerView = UXView::make({{0, 0}, {side, side}});
    _spinnerView->setCenter({bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2});
    // An odd side centred in an even width starts on half a point; this puts the edges on whole
    // points.
    _spinnerView->setFrame(GFRectIntegral(_spinnerView->frame()));
    _spinnerView->layer()->setCornerRadius(8);
    _spinnerView->setBackgroundColor(UXColor::colorWithWhite_alpha(0, 0.8));
    Ref<UXActivityIndicatorView> indicator = UXActivityIndicatorView::makeWithActivityIndicatorStyle(UXActivityIndicatorViewStyleWhiteLarge);
    indicator->setCenter({side / 2, side / 2});
    indicator->setFrame(GFRectIntegral(indicator->frame()));
    indicator->startAnimating();
    _spinnerView->addSubview(indicator.get());
    _spinnerView->setAlpha(0);
    _t.containerView->addSubview(_spinnerView.get());
}

void FLBookReloadAnimator::startSpinner() { showSpinner(true, nullptr); }

void FLBookReloadAnimator::showSpinner(bool show, std::function<void()> completion) {
    // The block keeps its own reference to the spinner. A missing spinner is tolerated, and the
    // completion is still passed on, because the cross fade continues from it.
    Ref<UXView> spinner = _spinnerView;
    UXView::animateWithDuration_delay_options_animations_completion(
        kSpinnerFade, 0, 0, [spinner, show] { if (spinner) spinner->setAlpha(show ? 1 : 0); },
        [completion](bool) { if (completion) completion(); });
}

void FLBookReloadAnimator::performCrossFade() {
    if (!_contentLoaded) {
        _waitingForContentLoaded = true;
        Weak<FLBookReloadAnimator> weak(this);
        const uint64_t generation = _delayedGeneration;
        // Wraps a step so that it runs only if the animator still exists and no fade has begun
        // since. The weak reference keeps the pending 5 s timer from holding a finished animator
        // alive.
        auto later = [weak, generation](void (FLBookReloadAnimator::*step)()) {
            return [weak, generation, step] {
                Ref<FLBookReloadAnimator> self = weak.lock();
                if (self && self->_delayedGeneration == generation) (self.get()->*step)();
            };
        };
        obDispatchAfterSeconds(kSpinnerDelay, obDispatchGetMainQueue(), later(&FLBookReloadAnimator::startSpinner));
        // A reader that never reports does not hold the old book up for long.
        obDispatchAfterSeconds(kContentWaitLimit, obDispatchGetMainQueue(), later(&FLBookReloadAnimator::bookContentDidLoad));
        return;
    }
    // Both timers captured the earlier number, so from here on they do nothing; without this the
    // spinner could fade in during the cross fade.
    ++_delayedGeneration;
    Ref<UXView> from = _t.from ? Ref<UXView>(_t.from->view()) : nullptr;
    if (from) from->setAlpha(1);
    // The strong reference carries the animator through the 0.3 s hide and the 0.85 s fade, so
    // that complete() is reached even if the other owners let go.
    Ref<FLBookReloadAnimator> self(this);
    showSpinner(false, [self, from] {
        UXView::animateWithDuration_delay_options_animations_completion(
            kDuration, 0, UXViewAnimationOptionCurveEaseOut, [from] { if (from) from->setAlpha(0); },
            [self](bool) { self->_t.complete(); });
    });
}

void FLBookReloadAnimator::bookContentDidLoad() {
    if (_contentLoaded) return;
    // Set before performCrossFade, which would otherwise start waiting again. A report that comes
    // before the animation begins is only recorded here, and the later performCrossFade then skips
    // the wait.
    _contentLoaded = true;
    if (!_waitingForContentLoaded) return;
    _waitingForContentLoaded = false;
    performCrossFade();
}

void FLBookReloadAnimator::obRegister(OBRegistry& r) {
    using C = FLBookReloadAnimator;
    r.def<C, OBObject>("FLBookReloadAnimator")
        .adopts("UXViewControllerAnimatedTransitioning")
        .adopts("DXAssetOpenAnimating")
        .ivar("contentLoaded", &C::_contentLoaded, "B")
        .ivar("waitingForContentLoaded", &C::_waitingForContentLoaded, "B")
        .exposed("bookContentDidLoad", &C::bookContentDidLoad)
        .exposed("aspectRatio", &C::aspectRatio);
}
