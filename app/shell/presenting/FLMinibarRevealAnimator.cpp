/*
 * Stacks the mini bar, the full-screen content and a black strip in one clipping window, then
 * animates only that window's frame and the tab bar's. animateTransition() borrows the views
 * through setupViews(), works out start and target frames for the direction, and runs a single
 * spring. Its completion goes to animationDidFinish(), which completes the context;
 * animationEnded() then gives the borrowed views back and releases the participants. Closing uses
 * the same stack as opening, with the window's large and small frames swapped.
 */
#include "app/shell/presenting/FLMinibarRevealAnimator.h"

#include "app/mediacore/imaging/VXAnimationTracker.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLMinifiedBarAnimating.h"
#include "app/shell/presenting/UXViewController+VXFlowControllerHosting.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXViewControllerContextTransitioning.h"

#include <utility>

OB_REGISTERS(FLMinibarRevealAnimator);

namespace {
// What each lifted view keeps of itself: the content its frame and mask, the bar its place, the tab bar
// its frame.
constexpr uint64_t kContentStateFlags = VXViewStateAutoresizing, kMinibarStateFlags = VXViewStateSuperview,
                   kTabBarStateFlags = VXViewStateFrame;
double maxY(GFRect r) { return r.origin.y + r.size.height; }
}  // namespace

Ref<FLMinibarRevealAnimator> FLMinibarRevealAnimator::initWithOpening(bool opening) { return adopt(new FLMinibarRevealAnimator(opening)); }

FLMinibarRevealAnimator::~FLMinibarRevealAnimator() = default;

// The context is loaded first because duration() depends on whether the transition is interactive.
double FLMinibarRevealAnimator::transitionDuration(UXViewControllerContextTransitioning* context) {
    _t.load(context);
    return duration();
}

// Searches anew on each call and starts from _t.to, so it is of use only while the participants
// are loaded.
FLMinifiedBarAnimating* FLMinibarRevealAnimator::minifiedBarAnimator() const {
    OBObject* flow = _t.to ? vxAncestorFlowControllerConformingToProtocol(_t.to.get(), FLMinifiedBarAnimatingProtocolName) : nullptr;
    return FLMinifiedBarAnimating::of(flow);
}

// The checks come before the first change to any view, so a false result leaves the hierarchy as
// it was and the caller can fall back to a cut. The tab bar is optional; the bar and its container
// are not.
bool FLMinibarRevealAnimator::setupViews() {
    FLMinifiedBarAnimating* bar = minifiedBarAnimator();
    UXViewController* full = _opening ? _t.to.get() : _t.from.get();
    if (!bar || !full || !_t.containerView) return false;
    _barContainerView = bar->minifiedBarAnimatorContainerView();
    _minibarView = bar->minifiedBarAnimatorMinibarView();
    _tabBarView = bar->minifiedBarAnimatorTabBarView();
    if (!_barContainerView || !_minibarView) return false;
    _contentView = full->view();
    // Saved before the mask and frame change. With the mask at 0 the content keeps its full size
    // while the clip around it changes; otherwise it could be resized along with the clip.
    _contentViewState = VXViewState::saveStateForView_flags(_contentView.get(), kContentStateFlags);
    _contentView->setAutoresizingMask(0);
    _contentView->setFrame(_t.containerView->bounds());
    // Has to come before the bar is moved into the clip below, or the clip would be recorded as
    // its place.
    _minibarViewState = VXViewState::saveStateForView_flags(_minibarView.get(), kMinibarStateFlags);
    if (_tabBarView) _tabBarViewState = VXViewState::saveStateForView_flags(_tabBarView.get(), kTabBarStateFlags);

    // This is the opening's start frame; closing replaces it. It is used without conversion, so
    // the bar's container and the transition's container must share a coordinate space.
    _clipView = UXView::make(_barContainerView->frame());
    _clipView->setClipsToBounds(true);
    // When closing, the destination goes in before the clip and so lies beneath it, coming into
    // view as the clip shrinks.
    if (!_opening && _t.to) _t.containerView->addSubview(_t.to->view());
    _t.containerView->addSubview(_clipView.get());
    // Sits just under the content, so a spring that runs slightly past its target shows black at
    // the bottom edge.
    _blackBottomView = UXView::make({{0, 0}, {_t.containerView->bounds().size.width, kBlackStripHeight}});
    _blackBottomView->setBackgroundColor(UXColor::blackColor());
    for (UXView* v : {_minibarView.get(), _contentView.get(), _blackBottomView.get()}) _clipView->addSubview(v);
    return true;
}

void FLMinibarRevealAnimator::animateTransition(UXViewControllerContextTransitioning* context) {
    _t.load(context);
    if (!setupViews()) {
        // No bar to rise from: the change is a cut.
        if (_t.to && _t.containerView) _t.containerView->addSubview(_t.to->view());
        // Finishing at once still completes the context, which would otherwise wait for an
        // animation that never starts.
        return animationDidFinish();
    }
    const GFRect TB = _tabBarView ? _tabBarView->frame() : GFRect{};
    const double H = _t.containerView->bounds().size.height;
    GFRect windowTarget{}, tabBarTarget = TB;
    // Just below the screen: the tab bar's target when opening, its start when closing.
    tabBarTarget.origin.y = H;
    if (_opening) {
        const GFRect M = _minibarView->frame(), B = _t.containerView->bounds();
        GFRect content = _contentView->frame();
        content.origin.y = maxY(M);
        _contentView->setFrame(content);
        _blackBottomView->setFrame({{0, maxY(content)}, _blackBottomView->frame().size});
        // For a 400 by 800 screen and a bar 60 high at the clip's top, the content starts at 60
        // and the strip at 860 inside the clip. The target is y -60 and height 800 + 60 + 20 =
        // 880, which puts the bar above the screen, the content exactly on it and the strip below
        // it.
        windowTarget = {{B.origin.x, B.origin.y - M.size.height}, {B.size.width, B.size.height + M.size.height + kBlackStripHeight}};
    } else {
        // Called before the frames below are read, so K and M include whatever this call changes.
        if (FLMinifiedBarAnimating* bar = minifiedBarAnimator()) bar->minifiedBarAnimatorAnimateShowIfNeededToViewController_force(_t.to.get(), true);
        const GFRect K = _barContainerView->frame(), CV = _contentView->frame(), M = _minibarView->frame();
        _minibarView->setFrame({{M.origin.x, 0}, M.size});
        GFRect content = CV;
        content.origin.y = M.size.height;
        _contentView->setFrame(content);
        _blackBottomView->setFrame({{0, maxY(content)}, _blackBottomView->frame().size});
        // Closing starts where opening ends: the clip sits one bar height higher than the content
        // did, so the content doesn't jump when it moves down inside the clip.
        _clipView->setFrame({{CV.origin.x, CV.origin.y - M.size.height}, {CV.size.width, CV.size.height + M.size.height + kBlackStripHeight}});
        if (_tabBarView) _tabBarView->setFrame(tabBarTarget);
        windowTarget = K;
        tabBarTarget = TB;
    }
    // The completion holds this reference, keeping the animator alive until the spring is over.
    Ref<FLMinibarRevealAnimator> self(this);
    Ref<VXAnimationTracker> tracker = VXAnimationTracker::animationTrackerWithCompletion([self](bool) {
        // Runs before animationDidFinish(), because finding the flow needs _t.to, and ending the
        // transition releases the participants.
        if (self->_opening)
            if (FLMinifiedBarAnimating* bar = self->minifiedBarAnimator()) bar->minifiedBarAnimatorFinalizeHideIfNeededToViewController(self->_t.to.get());
        self->animationDidFinish();
    });
    // Local references let the animation block work without the members, which teardown clears.
    Ref<UXView> clip = _clipView, tabBar = _tabBarView;
    const double D = duration();
    tracker->addAnimationWithBlock([clip, tabBar, windowTarget, tabBarTarget, D](VXAnimationTracker::Completion done) {
        UXView::animateWithDuration_delay_usingSpringWithDamping_initialSpringVelocity_options_animations_completion(
            D, 0, 0.9, 0.1, 0,
            [clip, tabBar, windowTarget, tabBarTarget] {
                // The bar, content and strip keep their frames inside the clip and ride along with
                // it.
                clip->setFrame(windowTarget);
                if (tabBar) tabBar->setFrame(tabBarTarget);
            },
            done);
    });
}

void FLMinibarRevealAnimator::animationDidFinish() {
    static const OBSel willComplete = obSel("transitionContextWillCompleteTransitionInContainerView:");
    // The destination is told before the context completes, while the clip is still in place, and
    // only if it both conforms to the protocol and answers the selector.
    if (_t.to && obConformsToProtocol(_t.to.get(), FLAssetPresentingProtocolName) && obRespondsToSelector(_t.to.get(), willComplete))
        obSendBoxed(_t.to.get(), willComplete, {OBValue(Ref<OBObject>(_t.containerView))});
    if (UXViewControllerContextTransitioning* context = _t.context) context->completeTransition(!context->transitionWasCancelled());
}

void FLMinibarRevealAnimator::animationEnded(bool completed) {
    // Must precede the release: teardown still needs the container and both controllers.
    teardownViews(completed);
    // The context holds the animator: letting go of it here ends the pair's life with the transition.
    _t.release();
}

void FLMinibarRevealAnimator::teardownViews(bool completed) {
    // Each state is emptied as it is restored, so a second teardown can't restore it again; states
    // never saved are skipped.
    for (Ref<VXViewState>* state : {&_contentViewState, &_minibarViewState, &_tabBarViewState})
        if (Ref<VXViewState> s = std::exchange(*state, nullptr)) s->restore();
    // After the restore, so that the content ends at full-screen size whatever was restored.
    if (_contentView && _t.containerView) _contentView->setFrame(_t.containerView->bounds());
    // A cancelled transition keeps the controller it came from: a cancelled opening takes the full
    // screen away again.
    UXViewController* kept = completed ? _t.to.get() : _t.from.get();
    UXViewController* gone = completed ? _t.from.get() : _t.to.get();
    // Adding the kept view to the container also takes it out of the clip if it was there, as
    // after a finished opening; it would otherwise vanish with the clip.
    if (kept && _t.containerView) _t.containerView->addSubview(kept->view());
    // The check avoids loading a view only to remove it.
    if (gone && gone->isViewLoaded()) gone->view()->removeFromSuperview();
    if (_clipView) _clipView->removeFromSuperview();
    _clipView = nullptr;
    _blackBottomView = nullptr;
}

void FLMinibarRevealAnimator::obRegister(OBRegistry& r) {
    using C = FLMinibarRevealAnimator;
    r.def<C, OBObject>("FLMinibarRevealAnimator")
        .adopts("UXViewControllerAnimatedTransitioning")
        .classMethod("initWithOpening:", &C::initWithOpening)
        .exposed("duration", &C::duration)
        .exposed("animationEnded:", &C::animationEnded);
}
