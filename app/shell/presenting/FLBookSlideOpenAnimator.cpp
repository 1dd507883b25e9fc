/*
 * Opens a book in two phases: the cover flies from the shelf to a zoomed frame, then slides off
 * the left edge while the pages come out from behind it. Closing runs the phases the other way
 * round. Control goes from firstHalf through firstHalfDone to secondHalf, and each phase reports
 * its end through a completion. When opening, firstHalfDone holds the second phase until the
 * content has loaded, with a spinner on the cover meanwhile. The timers and bookContentDidLoad
 * share _contentLoaded, _waitingForContentLoaded and _secondHalfStarted, which decide who starts
 * that phase.
 */
#include "app/shell/presenting/FLBookSlideOpenAnimator.h"

#include "app/shell/flow/UXView+FLAdditions.h"
#include "platform/ui/UXMediaTimingFunction.h"

#include "app/shell/presenting/FLAnimationDragCoefficient.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

#include <cmath>

OB_REGISTERS(FLBookSlideOpenAnimator);

namespace {
double now() { return OBClock::shared().now(); }
GFPoint centreOf(GFRect r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }
}  // namespace

Ref<FLBookSlideOpenAnimator> FLBookSlideOpenAnimator::initOpening(bool opening) { return adopt(new FLBookSlideOpenAnimator(opening)); }

double FLBookSlideOpenAnimator::zoomDuration() { return 0.65 * FLAnimationDragCoefficient(); }
double FLBookSlideOpenAnimator::revealDuration() { return 0.65 * FLAnimationDragCoefficient(); }
double FLBookSlideOpenAnimator::accessoryFadeDuration() { return 0.3 * FLAnimationDragCoefficient(); }
double FLBookSlideOpenAnimator::contentTintFadeDuration() { return 0.5 * FLAnimationDragCoefficient(); }
double FLBookSlideOpenAnimator::minibarSlideDuration() { return 0.2 * FLAnimationDragCoefficient(); }

// With a drag coefficient of 1 a non-interactive run gives 0.65 + 0.65 + 0.3 = 1.6 s. The time
// spent waiting for content is not counted, and the interactive value is not scaled by the
// coefficient.
double FLBookSlideOpenAnimator::duration() { return isInteractive() ? 0.65 : zoomDuration() + revealDuration() + accessoryFadeDuration(); }

UXView* FLBookSlideOpenAnimator::spinnerView() const { return _spinnerView.get(); }

// The pages come out in the second phase when opening but are put away in the first when closing,
// so the same flag is read the opposite way.
bool FLBookSlideOpenAnimator::isContentRevealed() { return isOpening() ? _secondHalfStarted : !_secondHalfStarted; }

double FLBookSlideOpenAnimator::spinnerSide() const {
    UXView* cover = coverContainerView();
    // The bounds ignore the cover's transform, so it is applied here to get the size on screen.
    // Bounds of 768 by 1024 at a scale of 0.5 give 384 by 512; with a ratio of 0.75 the scale is
    // 384 / 1024 = 0.375 and the side 42. No cover gives 0.
    const GFSize size = cover ? GFRectApplyAffineTransform(cover->bounds(), cover->transform()).size : GFSize{0, 0};
    const double scale = coverAspectRatio() > 0.9 ? size.height / 768 : size.width / 1024;
    return std::round(112 * scale);
}

void FLBookSlideOpenAnimator::animateNonInteractive() {
    animateNavigationBarPrepare();
    firstHalf();
}

void FLBookSlideOpenAnimator::firstHalf() {
    _secondHalfStarted = false;
    // The completion holds the animator strongly, so it lives at least until the phase has ended.
    Ref<FLBookSlideOpenAnimator> self(this);
    auto done = [self] { self->firstHalfDone(); };
    if (!isOpening()) return reveal(done);
    if (skipZoomPhase()) return done();
    zoom(done);
}

// Opening may end here, with the cover zoomed, when no reveal is wanted. Closing has no content to
// wait for and goes straight on.
void FLBookSlideOpenAnimator::firstHalfDone() {
    if (isOpening() && _dontReveal) return animationsDidFinish();
    if (!isOpening()) return secondHalf();
    Ref<FLBookSlideOpenAnimator> self(this);
    // The pause is taken even when the content is already there. If it isn't, the spinner fades in
    // and stays for one more pause before the load is looked at again, so it never just flashes
    // up.
    obDispatchAfterSeconds(kRevealPause, obDispatchGetMainQueue(), [self] {
        if (self->_contentLoaded) return self->secondHalf();
        self->_waitingForContentLoaded = true;
        self->_spinnerStartTime = now();
        self->showSpinner(true, [self] {
            obDispatchAfterSeconds(kRevealPause, obDispatchGetMainQueue(), [self] {
                // If the load came while the spinner was still in its shortest time, the second
                // phase starts from here. If it has not come, the waiting flag stays set and
                // bookContentDidLoad starts it later. A cleared flag means that has already
                // happened.
                if (!self->_contentLoaded || !self->_waitingForContentLoaded) return;
                self->_waitingForContentLoaded = false;
                self->showSpinner(false, [self] { self->secondHalf(); });
            });
        });
    });
    // A reader that never reports does not hold the book back for long; an animator already done is let go.
    Weak<FLBookSlideOpenAnimator> weak(this);
    // The limit counts from the end of the first phase, so the pauses and the spinner's fade are
    // part of it.
    obDispatchAfterSeconds(kContentWaitLimit, obDispatchGetMainQueue(), [weak] {
        if (Ref<FLBookSlideOpenAnimator> self = weak.lock()) self->bookContentDidLoad();
    });
}

void FLBookSlideOpenAnimator::bookContentDidLoad() {
    if (_contentLoaded) return;
    // Set before anything else so that reveal, which reports a missing load, finds it done. A
    // second report, or the limit firing after a real one, returns above.
    _contentLoaded = true;
    // Before the spinner has stayed its shortest time the check after its fade-in picks the load up.
    if (_waitingForContentLoaded && now() - _spinnerStartTime > kSpinnerFade + kRevealPause) {
        _waitingForContentLoaded = false;
        Ref<FLBookSlideOpenAnimator> self(this);
        showSpinner(false, [self] { self->secondHalf(); });
    }
}

void FLBookSlideOpenAnimator::secondHalf() {
    // Lets the phase start once only, whichever path gets here first.
    if (_secondHalfStarted) return;
    _secondHalfStarted = true;
    Ref<FLBookSlideOpenAnimator> self(this);
    auto done = [self] { self->animationsDidFinish(); };
    if (isOpening()) return reveal(done);
    zoom(done);
}

UXMediaTimingFunction* FLBookSlideOpenAnimator::zoomTimingFunction() {
    // Made on first use and deliberately never released, so the plain pointer stays valid for the
    // rest of the process.
    static UXMediaTimingFunction* const curve = UXMediaTimingFunction::functionWithControlPoints(0.3333f, 0, 0.2f, 1).leak();
    return curve;
}

UXMediaTimingFunction* FLBookSlideOpenAnimator::revealTimingFunction() {
    static UXMediaTimingFunction* const curve = UXMediaTimingFunction::functionWithControlPoints(0.5423f, 0, 0.3499f, 1).leak();
    return curve;
}

void FLBookSlideOpenAnimator::zoom(std::function<void()> completion) {
    animateNavigationBarWithDuration_delay(zoomDuration() / 2, 0);
    // When closing, the reveal has just left its clip and snapshot on screen; they must go before
    // the cover flies back alone.
    removeContentViews();
    if (UXView* book = bookContainerView()) book->setAlpha(0);
    UXView* cover = coverContainerView();
    UXView* tint = bookshelfTintView();
    UXView* flight = effectiveContainerView();
    // The cover is moved only if it sits in another view, then raised above its siblings so that
    // nothing covers it in flight.
    if (cover && cover->superview() != flight) flight->addSubview(cover);
    if (cover) flight->bringSubviewToFront(cover);
    const bool opening = isOpening();
    // The start values are set here, outside the animation, and the block below sets the end
    // values. Opening takes the cover from its closed to its zoomed frame, the tint from 0 to 0.05
    // and the shelf from 1 to 0; closing swaps the two ends.
    if (cover) cover->setAlpha(opening && fadeInCover() ? 0 : 1);
    moveCoverToFrame(opening ? closedCoverFrame() : zoomedCoverFrame());
    if (tint) tint->setAlpha(opening ? 0 : 0.05);
    setBookshelfAlpha(opening ? 1 : 0);
    minibarKeyFrameAnimationWithDuration_hide_show_completion(zoomDuration(), minibarSlideDuration(), -1, nullptr);
    Ref<FLBookSlideOpenAnimator> self(this);
    animateWithDuration_delay_timingFunction_options_animations_completion(
        zoomDuration(), 0, zoomTimingFunction(), 0,
        [self, opening, cover, tint] {
            if (cover) cover->setAlpha(!opening && self->fadeInCover() ? 0 : 1);
            self->moveCoverToFrame(opening ? self->zoomedCoverFrame() : self->closedCoverFrame());
            if (tint) tint->setAlpha(opening ? 0.05 : 0);
            self->setBookshelfAlpha(opening ? 0 : 1);
        },
        [completion](bool) { completion(); });
}

void FLBookSlideOpenAnimator::reveal(std::function<void()> completion) {
    // An early reveal is reported but still goes ahead with whatever the book's view shows.
    if (isOpening() && !_contentLoaded)
        OBAssertionHandler::reportFormat("-[FLBookSlideOpenAnimator setupViewsForReveal]", "FLBookSlideOpenAnimator", __LINE__,
                                         "Revealing content before book is loaded!");
    UXView* container = containerView();
    const GFRect bounds = container->bounds();
    const double W = bounds.size.width, H = bounds.size.height;
    // The cover's width when it is as high as the screen: a height of 1000 and a ratio of 0.7 give
    // 700.
    const double c = H * coverAspectRatio();
    setBookshelfAlpha(0);
    UXViewController* book = bookViewController();
    static const OBSel contentSel = obSel("transitionContentView");
    // The book's controller may offer a view of its own for the transition; if it has no such
    // method, or returns nothing, its whole view is used.
    Ref<UXView> content = book && obRespondsToSelector(book, contentSel) ? obSendBoxed(book, contentSel).objectAs<UXView>() : nullptr;
    if (!content) content = book ? Ref<UXView>(book->view()) : nullptr;
    // The page content in a clip as wide as the screen and the cover, the cover just off the screen's edge;
    // both in the space the cover flies in, above the shelf's tint.
    UXView* flight = effectiveContainerView();
    // With a width of 800 and c = 700 the clip runs from -700 to 800. The pages sit at x = 700
    // inside it, which is the screen's left edge, and the cover's full-size place is the 700
    // points to their left.
    const GFRect clipFrame = container->convertRect_toView({{-c, 0}, {W + c, H}}, flight);
    _contentClipView = UXView::make(clipFrame);
    _contentClipView->setClipsToBounds(true);
    if (flight == container) container->insertSubview_aboveSubview(_contentClipView.get(), bookshelfTintView());
    else flight->addSubview(_contentClipView.get());
    _contentContainerView = UXView::make({{c, 0}, {W, H}});
    _contentClipView->addSubview(_contentContainerView.get());
    if (content) {
        // The container may be hidden at this point, so it is shown just for the snapshot and
        // hidden again. From then on the snapshot moves in place of the live pages.
        if (UXView* book = bookContainerView()) book->setAlpha(1);
        _contentSnapshot = content->snapshotViewAfterScreenUpdates(false);
        if (UXView* book = bookContainerView()) book->setAlpha(0);
    }
    // Without a snapshot an empty view stands in, since the steps below need one to place and
    // tint.
    if (!_contentSnapshot) _contentSnapshot = UXView::make(bounds);
    _contentSnapshot->setFrame({{0, 0}, {W, H}});
    _contentContainerView->addSubview(_contentSnapshot.get());
    _contentTintView = UXView::make(_contentSnapshot->bounds());
    _contentTintView->setBackgroundColor(UXColor::blackColor());
    _contentTintView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _contentSnapshot->addSubview(_contentTintView.get());
    if (UXView* cover = coverContainerView()) {
        if (cover->superview() != flight) flight->addSubview(cover);
        flight->bringSubviewToFront(cover);
    }

    // K is the cover at full height just off the left edge; F is the clip around it and the
    // screen.
    const GFRect K{clipFrame.origin, {c, H}};
    const GFRect F = _contentClipView->frame();
    const GFRect Z = zoomedCoverFrame();
    // The scale from full size to the zoomed cover: 800 / 1000 = 0.8. An empty container gives 1
    // and avoids dividing by zero.
    const double s = H > 0 ? Z.size.height / H : 1;
    const GFRect R{{Z.origin.x, Z.origin.y}, {Z.size.width + W * s, H * s}};
    // Places the shrunken pages so that their right edge stops 20 * s short of the cover's. With a
    // cover 560 wide, a screen 800 wide and s = 0.8 they run from -96 to 544; the clip cuts off
    // what lies left of 0 and the cover hides the rest.
    const GFPoint smallCentre = centreOf({{Z.size.width - W * s - 20 * s, 0}, {W * s, H * s}});
    const GFPoint fullCentre = centreOf(_contentContainerView->frame());
    Ref<FLBookSlideOpenAnimator> self(this);
    // One end of the movement: pages small, darkened and behind the cover. Centre and transform
    // are set instead of the frame, because a view's frame is not dependable while its transform
    // is not the identity.
    auto zoomed = [self, Z, R, s, smallCentre] {
        self->moveCoverToFrame(Z);
        self->_contentClipView->setFrame(R);
        self->_contentContainerView->setCenter(smallCentre);
        self->_contentContainerView->setTransform(GFAffineTransformMakeScale(s, s));
        if (UXView* tint = self->bookshelfTintView()) tint->setAlpha(0.05);
        self->_contentTintView->setAlpha(0.25);
    };
    // The other end: pages at full size without their tint, the cover beyond the left edge and the
    // shelf darkened to 0.7.
    auto revealed = [self, K, F, fullCentre] {
        self->moveCoverToFrame(K);
        self->_contentClipView->setFrame(F);
        self->_contentContainerView->setCenter(fullCentre);
        self->_contentContainerView->setTransform(GFAffineTransformIdentity);
        if (UXView* tint = self->bookshelfTintView()) tint->setAlpha(0.7);
        self->_contentTintView->setAlpha(0);
    };
    const bool opening = isOpening();
    // The starting pose is applied at once and the opposite one is animated to. Closing also waits
    // for accessoryFadeDuration() before it moves.
    if (opening) zoomed();
    else revealed();
    minibarKeyFrameAnimationWithDuration_hide_show_completion(revealDuration(), -1, minibarSlideDuration(), nullptr);
    animateWithDuration_delay_timingFunction_options_animations_completion(revealDuration(), opening ? 0 : accessoryFadeDuration(), revealTimingFunction(), 0,
                                                                           opening ? std::function<void()>(revealed) : std::function<void()>(zoomed),
                                                                           [completion](bool) { completion(); });
}

void FLBookSlideOpenAnimator::showSpinner(bool show, std::function<void()> completion) {
    UXView* cover = coverContainerView();
    // Built once, on the first show. With no cover there is nothing to put it on, yet the
    // completion below still runs, so the opening does not stall.
    if (show && !_spinnerView && cover) {
        const double side = spinnerSide();
        // The spinner is a subview of the cover and is scaled with it, so its size is divided by
        // that scale. At 0.5 a side of 42 on screen becomes 84 in the cover's coordinates. A scale
        // of 0 counts as 1 to avoid dividing by zero.
        const double inverse = cover->transform().a != 0 ? 1 / cover->transform().a : 1;
        const GFRect inCover = cover->bounds();
        const double local = side * inverse;
        _spinnerView = UXView::make({{std::round(centreOf(inCover).x - local / 2), std::round(centreOf(inCover).y - local / 2)}, {local, local}});
        _spinnerView->layer()->setCornerRadius(8 * inverse);
        _spinnerView->setBackgroundColor(UXColor::colorWithWhite_alpha(0, 0.8));
        Ref<UXActivityIndicatorView> indicator = UXActivityIndicatorView::makeWithActivityIndicatorStyle(UXActivityIndicatorViewStyleWhiteLarge);
        indicator->setCenter({local / 2, local / 2});
        indicator->startAnimating();
        _spinnerView->addSubview(indicator.get());
        _spinnerView->setAlpha(0);
        cover->addSubview(_spinnerView.get());
    }
    Ref<UXView> spinner = _spinnerView;
    UXView::animateWithDuration_delay_options_animations_completion(
        kSpinnerFade, 0, 0, [spinner, show] { if (spinner) spinner->setAlpha(show ? 1 : 0); }, [completion](bool) { if (completion) completion(); });
}

void FLBookSlideOpenAnimator::removeContentViews() {
    // Goes from the innermost view outwards and clears each reference, so both zoom and
    // teardownViews can call this, with or without a reveal before it.
    for (Ref<UXView>* v : {&_contentTintView, &_contentSnapshot, &_contentContainerView, &_contentClipView})
        if (*v) {
            (*v)->removeFromSuperview();
            *v = nullptr;
        }
}

void FLBookSlideOpenAnimator::teardownViews(bool finished) {
    removeContentViews();
    _spinnerView = nullptr;
    FLBookOpenAnimator::teardownViews(finished);
}

namespace {
// Gives the registered class method a plain function to call; it passes the direction on to
// initOpening.
Ref<FLBookSlideOpenAnimator> animatorOpening(bool opening) { return FLBookSlideOpenAnimator::initOpening(opening); }
}  // namespace

void FLBookSlideOpenAnimator::obRegister(OBRegistry& r) {
    using C = FLBookSlideOpenAnimator;
    r.def<C, FLBookOpenAnimator>("FLBookSlideOpenAnimator")
        .classMethod("animatorOpening:", &animatorOpening)
        .ivar("contentLoaded", &C::_contentLoaded, "B")
        .ivar("waitingForContentLoaded", &C::_waitingForContentLoaded, "B")
        .ivar("secondHalfStarted", &C::_secondHalfStarted, "B")
        .exposed("bookContentDidLoad", &C::bookContentDidLoad)
        .exposed("isContentRevealed", &C::isContentRevealed);
}
