/*
 * Runs the zoom between a shelf cover and the now-playing screen, in both directions, on top of
 * FLBookOpenAnimator. setupViews puts the views in their starting state and stores the matching
 * end values in the _…To… fields; zoomChanges, setControlsAlpha and toolbarChanges later apply
 * those values inside animation blocks, so setup has to run before any of them. The timed path
 * chains the phases with delays and counts completions, while the interactive path packs them into
 * one keyframe animation. Both end in finish. A timed opening may first be held back until
 * bookContentDidLoad reports content.
 */
#include "app/shell/presenting/FLAudiobookOpenAnimator.h"

#include "app/mediacore/imaging/UXViewController+VXAdditions.h"
#include "app/shell/flow/UXView+FLAdditions.h"
#include "app/shell/presenting/FLAnimationDragCoefficient.h"
#include "app/shell/presenting/FLAspectFit.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

#include <algorithm>
#include <memory>

OB_REGISTERS(FLAudiobookOpenAnimator);

namespace {

constexpr std::string_view kProtocol = "FLAudiobookOpenTransitioning";

// Asks the screen for a value by selector name and falls back to `otherwise` when there is no
// screen or it lacks the method. R must be the type the method really returns, since the send is
// typed by it and nothing checks the match.
template <class R> R ask(UXViewController* screen, const char* selector, R otherwise) {
    const OBSel sel = obSel(selector);
    return screen && obRespondsToSelector(screen, sel) ? obSend<R>(screen, sel) : otherwise;
}

// The result is a borrowed pointer: the reference made here ends with the statement, so the screen
// itself has to keep the view alive.
UXView* viewNamed(UXViewController* screen, const char* selector) {
    const OBSel sel = obSel(selector);
    return screen && obRespondsToSelector(screen, sel) ? obSendBoxed(screen, sel).objectAs<UXView>().get() : nullptr;
}

void setAlphaOfViews(UXViewController* screen, const char* selector, double alpha) {
    const OBSel sel = obSel(selector);
    if (!screen || !obRespondsToSelector(screen, sel)) return;
    const OBValue views = obSendBoxed(screen, sel);
    if (!views.isArray()) return;
    for (const OBValue& v : views.array())
        if (Ref<UXView> view = v.objectAs<UXView>()) view->setAlpha(alpha);
}

}  // namespace

Ref<FLAudiobookOpenAnimator> FLAudiobookOpenAnimator::initOpening(bool opening) { return adopt(new FLAudiobookOpenAnimator(opening)); }

// All durations scale with the same drag coefficient, so their ratios hold at any speed. The
// figures in the comments below assume a coefficient of 1.
double FLAudiobookOpenAnimator::zoomDuration() const { return 0.7 * FLAnimationDragCoefficient(); }
double FLAudiobookOpenAnimator::controlsFadeInDelay() const { return 0.23 * FLAnimationDragCoefficient(); }
double FLAudiobookOpenAnimator::controlsFadeDuration() const { return (isOpening() ? 0.47 : 0.2) * FLAnimationDragCoefficient(); }
double FLAudiobookOpenAnimator::toolbarFadeDuration() const { return (isOpening() ? 0.5 : 0.1) * FLAnimationDragCoefficient(); }

// The controls end at 0.23 + 0.47 = 0.70 s on opening and 0.23 + 0.2 = 0.43 s on closing, so the
// zoom's 0.7 s sets the pace. A timed run adds the toolbar fade before or after the zoom: 1.2 s to
// open, 0.8 s to close. An interactive run overlaps it with the zoom and stays at 0.7 s.
double FLAudiobookOpenAnimator::duration() {
    const double moves = std::max(zoomDuration(), controlsFadeInDelay() + controlsFadeDuration());
    return isInteractive() ? moves : moves + toolbarFadeDuration();
}

UXMediaTimingFunction* FLAudiobookOpenAnimator::zoomTimingFunction() {
    // Built once and deliberately leaked, so the raw pointer handed out stays valid for the life
    // of the process.
    static UXMediaTimingFunction* const curve = UXMediaTimingFunction::functionWithControlPoints(0.37f, 0, 0.15f, 1).leak();
    return curve;
}

UXMediaTimingFunction* FLAudiobookOpenAnimator::fadeTimingFunction() {
    static UXMediaTimingFunction* const curve = UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut).leak();
    return curve;
}

// The book is on the incoming side when opening and on the outgoing side when closing. It is
// looked up afresh on each call and may be null, which callers have to allow for.
UXViewController* FLAudiobookOpenAnimator::audiobookViewController() const {
    UXViewController* side = isOpening() ? toViewController() : fromViewController();
    return side ? vx_firstVisibleChildConformingToProtocol(side, kProtocol) : nullptr;
}

double FLAudiobookOpenAnimator::animationScale() const {
    const GFRect artwork = ask<GFRect>(audiobookViewController(), "transitionCoverFrame", GFRect{});
    return flAspectFitScale(artwork.size, closedCoverFrame().size);
}

void FLAudiobookOpenAnimator::setControlsAlpha(double alpha) { setAlphaOfViews(audiobookViewController(), "transitionControlsViews", alpha); }
void FLAudiobookOpenAnimator::setToolbarAlpha(double alpha) { setAlphaOfViews(audiobookViewController(), "transitionToolbarViews", alpha); }

void FLAudiobookOpenAnimator::bookContentDidLoad() {
    if (_contentLoaded) return;
    // Set before the animation is started below, because animateNonInteractive tests this flag and
    // would go back to waiting. If content arrives first, only the flag is kept and the later
    // start runs straight through.
    _contentLoaded = true;
    if (!_waitingForContentLoaded) return;
    _waitingForContentLoaded = false;
    animateNonInteractive();
}

void FLAudiobookOpenAnimator::setupViews() {
    const bool O = isOpening();
    UXViewController* A = audiobookViewController();
    UXView* V = A ? A->view() : nullptr;
    UXView* flight = effectiveContainerView();
    UXView* cover = coverContainerView();
    UXView* book = bookContainerView();
    if (_backgroundView) _backgroundView->removeFromSuperview();
    _backgroundView = nullptr;
    if (UXView* background = viewNamed(A, "transitionBackgroundImageView"); background && flight) {
        // The frame is in the superview's coordinates, so it is converted from there. This happens
        // before the screen is scaled further down, which would alter the conversion.
        _backgroundView = UXImageView::make(background->superview() ? background->superview()->convertRect_toView(background->frame(), flight)
                                                                    : background->frame());
        _backgroundView->setContentMode(background->contentMode());
        if (auto* image = dynamic_cast<UXImageView*>(background)) _backgroundView->setImage(image->image());
        // Inserting below a view needs a shared parent, hence the check. The copy then lies behind
        // the book.
        if (book && book->superview() == flight) flight->insertSubview_belowSubview(_backgroundView.get(), book);
        else flight->addSubview(_backgroundView.get());
        // The real background is hidden because it would shrink with the screen; the copy fades at
        // full size instead. finish makes the real one visible again.
        background->setAlpha(0);
        _backgroundView->setAlpha(O ? 0 : 1);
    }
    _backgroundToAlpha = O ? 1 : 0;
    if (cover && flight) flight->bringSubviewToFront(cover);

    UXView* coverParent = cover ? cover->superview() : nullptr;
    const GFRect artwork = ask<GFRect>(A, "transitionCoverFrame", GFRect{});
    // T is the artwork's full-size place in the cover's coordinates. It must be read before the
    // screen's centre and transform change, or it would describe the shrunken screen.
    const GFRect T = V && coverParent ? V->convertRect_toView(artwork, coverParent) : artwork;
    const GFRect C = closedCoverFrame();
    moveCoverToFrame(O ? C : T);
    _coverToFrame = O ? T : C;

    const double s = animationScale();
    if (V) {
        UXView* parent = V->superview();
        const GFPoint centre = parent && coverParent ? parent->convertPoint_toView(V->center(), coverParent) : V->center();
        const GFPoint art = flCentreOf(T);
        // Scaling happens about the screen's centre, so the centre must sit away from the shelf
        // cover by the scaled distance between screen centre and artwork centre. With s = 0.5,
        // screen centre (200, 400) and artwork centre (200, 250), d is (0, 75). A shelf cover
        // centred at (80, 300) gives P = (80, 375), and the artwork lands at 375 - 0.5 × 150 =
        // 300.
        const GFPoint d{(centre.x - art.x) * s, (centre.y - art.y) * s};
        const GFPoint shelfCentre = coverParent && parent ? coverParent->convertPoint_toView(flCentreOf(C), parent) : flCentreOf(C);
        const GFPoint P{shelfCentre.x + d.x, shelfCentre.y + d.y};
        const GFAffineTransform t = V->transform();
        const GFAffineTransform ts = GFAffineTransformScale(t, s, s);
        if (O) {
            // The resting centre is saved before it is overwritten, as it is where the opening
            // ends.
            _audiobookToCenter = V->center();
            V->setCenter(P);
            V->setTransform(ts);
            _audiobookToTransform = t;
        } else {
            _audiobookToCenter = P;
            V->setTransform(t);
            _audiobookToTransform = ts;
        }
    } else {
        _audiobookToTransform = GFAffineTransform{};
    }

    // With fade set, the flying cover stays at alpha 0 throughout and the book container itself
    // fades, 0 to 1 on opening and 1 to 0 on closing. Without it the container stays opaque and
    // the cover goes from 1 to 0, or from 0 to 1.
    const bool fade = fadeInCover();
    // The screen may want a toolbar that is not fully opaque; its value is the end of an opening
    // and the start of a closing.
    const double toolbar = ask<double>(A, "transitionToolbarAlpha", 1.0);
    if (book) book->setAlpha(O ? (fade ? 0 : 1) : 1);
    _bookContainerToAlpha = O ? 1 : (fade ? 0 : 1);
    setControlsAlpha(O ? 0 : 1);
    _controlsToAlpha = O ? 1 : 0;
    setToolbarAlpha(O ? 0 : toolbar);
    _toolbarToAlpha = O ? toolbar : 0;
    if (cover) cover->setAlpha(O ? (fade ? 0 : 1) : 0);
    _coverToAlpha = O ? 0 : (fade ? 0 : 1);
    _customArtwork = ask<bool>(A, "transitionHasCustomArtwork", false);
    if (UXView* shadow = coverShadowView(); shadow && !_customArtwork) shadow->setAlpha(O ? 1 : 0);
    _coverShadowToAlpha = O ? 0 : 1;
}

void FLAudiobookOpenAnimator::zoomChanges() {
    if (UXView* book = bookContainerView()) book->setAlpha(_bookContainerToAlpha);
    if (_backgroundView) _backgroundView->setAlpha(_backgroundToAlpha);
    moveCoverToFrame(_coverToFrame);
    if (UXViewController* A = audiobookViewController()) {
        A->view()->setCenter(_audiobookToCenter);
        A->view()->setTransform(_audiobookToTransform);
    }
    // With custom artwork the cover cross-fades during the zoom. Otherwise only its shadow changes
    // here and the cover itself waits for toolbarChanges.
    if (_customArtwork) {
        if (UXView* cover = coverContainerView()) cover->setAlpha(_coverToAlpha);
    } else if (UXView* shadow = coverShadowView()) {
        shadow->setAlpha(_coverShadowToAlpha);
    }
}

void FLAudiobookOpenAnimator::toolbarChanges() {
    if (!_customArtwork)
        if (UXView* cover = coverContainerView()) cover->setAlpha(_coverToAlpha);
    setToolbarAlpha(_toolbarToAlpha);
}

void FLAudiobookOpenAnimator::updateWhitePoint() {
    static const OBSel update = obSel("setNeedsWhitePointAdaptivityStyleUpdate");
    // The block holds its own reference, so the controller outlives the animation call.
    Ref<UXViewController> to(toViewController());
    if (!to || !obRespondsToSelector(to.get(), update)) return;
    UXView::animateWithDuration_animations(zoomDuration(), [to] { obSendBoxed(to.get(), update); });
}

void FLAudiobookOpenAnimator::animateNonInteractive() {
    const bool O = isOpening();
    if (O && !_contentLoaded) {
        _waitingForContentLoaded = true;
        return;
    }
    Ref<FLAudiobookOpenAnimator> self(this);
    // Shared by the completions below; each animation is counted before it starts, and the one
    // that brings the count back to zero calls finish. Their bool is ignored, so an interrupted
    // animation counts as ended too.
    auto running = std::make_shared<int>(0);
    auto started = [running] { ++*running; };
    auto ended = [self, running](bool) {
        if (--*running == 0) self->finish();
    };
    setupViews();
    animateNavigationBarPrepare();
    animateNavigationBarWithDuration_delay(zoomDuration() / 2, O ? 0 : zoomDuration() / 4);

    started();
    // Opening runs the zoom from 0 to 0.7 s, the controls from 0.23 to 0.7 s and the toolbar from
    // 0.7 to 1.2 s. Closing reverses the order: toolbar from 0 to 0.1 s, then controls from 0.1 to
    // 0.3 s and zoom from 0.1 to 0.8 s.
    animateWithDuration_delay_timingFunction_options_animations_completion(zoomDuration(), O ? 0 : toolbarFadeDuration(), zoomTimingFunction(), 0,
                                                                           [self] { self->zoomChanges(); }, ended);
    started();
    animateWithDuration_delay_timingFunction_options_animations_completion(
        controlsFadeDuration(), O ? controlsFadeInDelay() : toolbarFadeDuration(), fadeTimingFunction(), 0,
        [self] { self->setControlsAlpha(self->_controlsToAlpha); }, ended);
    started();
    animateWithDuration_delay_timingFunction_options_animations_completion(toolbarFadeDuration(), O ? zoomDuration() : 0, fadeTimingFunction(), 0,
                                                                           [self] { self->toolbarChanges(); }, ended);
    started();
    minibarKeyFrameAnimationWithDuration_hide_show_completion(zoomDuration(), 0.2, 0.2, ended);
    updateWhitePoint();
}

// Unlike the timed path, this one does not wait for content and has a single completion, so no
// counting is needed.
void FLAudiobookOpenAnimator::animateInteractive() {
    const double D = duration();
    setupViews();
    minibarKeyFrameAnimationWithDuration_hide_show_completion(D, 0.2, 0.2, nullptr);
    Ref<FLAudiobookOpenAnimator> self(this);
    UXView::animateKeyframesWithDuration_delay_options_animations_completion(
        D, 0, 0,
        [self, D] {
            // Keyframe times are fractions of D, and all three tracks start at 0. On closing the
            // zoom fills the whole run, the controls about 0.29 of it (0.2 / 0.7) and the toolbar
            // about 0.14 (0.1 / 0.7).
            UXView::addKeyframeWithRelativeStartTime_relativeDuration_animations(0, self->zoomDuration() / D, [self] { self->zoomChanges(); });
            UXView::addKeyframeWithRelativeStartTime_relativeDuration_animations(0, self->controlsFadeDuration() / D,
                                                                                 [self] { self->setControlsAlpha(self->_controlsToAlpha); });
            UXView::addKeyframeWithRelativeStartTime_relativeDuration_animations(0, self->toolbarFadeDuration() / D,
                                                                                 [self] { self->toolbarChanges(); });
        },
        [self](bool) { self->finish(); });
    updateWhitePoint();
}

void FLAudiobookOpenAnimator::finish() {
    // The screen is itself again: its background, its size and its controls.
    if (UXViewController* A = audiobookViewController()) {
        if (UXView* background = viewNamed(A, "transitionBackgroundImageView")) background->setAlpha(1);
        A->view()->setTransform(GFAffineTransformIdentity);
        // Controls return to 1 even after a closing, whereas the toolbar keeps its end value.
        setControlsAlpha(1);
        setToolbarAlpha(_toolbarToAlpha);
    }
    animationsDidFinish();
}

void FLAudiobookOpenAnimator::teardownViews(bool finished) {
    // The copy belongs to this class, so it is removed here, before the base takes down its own
    // views.
    if (_backgroundView) _backgroundView->removeFromSuperview();
    _backgroundView = nullptr;
    FLBookOpenAnimator::teardownViews(finished);
}

namespace {
Ref<FLAudiobookOpenAnimator> animatorOpening(bool opening) { return FLAudiobookOpenAnimator::initOpening(opening); }
}  // namespace

void FLAudiobookOpenAnimator::obRegister(OBRegistry& r) {
    using C = FLAudiobookOpenAnimator;
    // These strings are the names used for runtime lookup, so renaming a C++ member does not
    // change them; the two must be kept in step by hand.
    r.def<C, FLBookOpenAnimator>("FLAudiobookOpenAnimator")
        .classMethod("animatorOpening:", &animatorOpening)
        .ivar("contentLoaded", &C::_contentLoaded, "B")
        .ivar("waitingForContentLoaded", &C::_waitingForContentLoaded, "B")
        .ivar("backgroundView", &C::_backgroundView)
        .exposed("bookContentDidLoad", &C::bookContentDidLoad)
        .exposed("animationScale", &C::animationScale);
}
