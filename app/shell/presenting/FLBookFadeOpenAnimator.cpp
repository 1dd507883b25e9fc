/*
 * Runs the fading open and close of a book as two overlapping stories: the cover and a picture of
 * the page zoom between the shelf and the page's frame, and the real book fades in or out. Both
 * the timed and the interactive path call setupViews first, which measures the page's frame and
 * builds the picture view that the later steps move. They then set the start state, and after that
 * the animations. A timed opening is held until bookContentDidLoad is called, by the reader or by
 * a timer. The end is reported through animationsDidFinish, and teardownViews removes the picture.
 */
#include "app/shell/presenting/FLBookFadeOpenAnimator.h"

#include "app/shell/flow/UXView+FLAdditions.h"
#include "app/shell/presenting/FLAnimationDragCoefficient.h"
#include "app/shell/presenting/FLAspectFit.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

#include <algorithm>

OB_REGISTERS(FLBookFadeOpenAnimator);

Ref<FLBookFadeOpenAnimator> FLBookFadeOpenAnimator::initOpening(bool opening) { return adopt(new FLBookFadeOpenAnimator(opening)); }

// The four durations are multiplied by the same drag coefficient, so slowing the animations down
// keeps their proportions.
double FLBookFadeOpenAnimator::zoomDuration() { return 0.65 * FLAnimationDragCoefficient(); }
double FLBookFadeOpenAnimator::minibarSlideDuration() { return 0.2 * FLAnimationDragCoefficient(); }
double FLBookFadeOpenAnimator::fadeDuration() { return 0.3 * FLAnimationDragCoefficient(); }
double FLBookFadeOpenAnimator::interactiveFadeDuration() { return 0.1 * FLAnimationDragCoefficient(); }

double FLBookFadeOpenAnimator::duration() {
    // At a coefficient of 1 the timed transition lasts 0.65 + 0.3 = 0.95 s, because zoom and fade
    // follow each other. The interactive one runs them together and lasts as long as the longer,
    // 0.65 s.
    return isInteractive() ? std::max(zoomDuration(), interactiveFadeDuration()) : zoomDuration() + fadeDuration();
}

UXMediaTimingFunction* FLBookFadeOpenAnimator::zoomTimingFunction() {
    // Made once and leaked on purpose, so the raw pointer handed out stays valid for the life of
    // the process.
    static UXMediaTimingFunction* const curve = UXMediaTimingFunction::functionWithControlPoints(0.3333f, 0, 0.2f, 1).leak();
    return curve;
}

UXViewController* FLBookFadeOpenAnimator::thumbnailBookViewController() const {
    UXViewController* book = bookViewController();
    // The class is found by its registered name, so this code needs no header for it. The lookup
    // happens once, on the first call; if it finds nothing, no book counts as a thumbnail book.
    static OBClass* const thumbnail = OBRegistry::shared().classNamed("FLThumbnailBookViewController");
    return book && thumbnail && obIsKindOfClass(book, thumbnail) ? book : nullptr;
}

UXView* FLBookFadeOpenAnimator::transitionContentView() const {
    UXViewController* book = bookViewController();
    static const OBSel named = obSel("transitionContentView");
    // A reader can name the view that stands for its page. One that does not answer, or answers
    // with something other than a view, is represented by its whole view.
    if (book && obRespondsToSelector(book, named))
        if (Ref<UXView> view = obSendBoxed(book, named).objectAs<UXView>()) return view.get();
    return book ? book->view() : nullptr;
}

Ref<UXImage> FLBookFadeOpenAnimator::contentImage(UXView* content) const {
    static const OBSel navigation = obSel("pageNavigationViewController");
    static const OBSel image = obSel("contentViewImage");
    // The thumbnail reader's own page image is preferred, reached by selector through its
    // navigation controller. If a link of that chain is missing, the code falls through to the
    // snapshot rule below.
    if (UXViewController* thumbnail = thumbnailBookViewController(); thumbnail && obRespondsToSelector(thumbnail, navigation))
        if (Ref<OBObject> nav = obSendBoxed(thumbnail, navigation).objectAs<OBObject>(); nav && obRespondsToSelector(nav.get(), image))
            if (Ref<UXImage> page = obSendBoxed(nav.get(), image).objectAs<UXImage>()) return page;
    // Closing always has the page to show; opening without an image flies the cover alone.
    return !isOpening() && content ? content->snapshotImage() : nullptr;
}

void FLBookFadeOpenAnimator::setupViews() {
    if (isOpening() && !_contentLoaded)
        OBAssertionHandler::reportFormat("-[FLBookFadeOpenAnimator _setupViews]", "FLBookFadeOpenAnimator", __LINE__,
                                         "Setting up views before contentLoaded!");
    UXView* container = containerView();
    UXView* content = transitionContentView();
    // Measured in the container's coordinates, since the cover and the page picture are placed
    // there. Without a content view the frame is empty.
    _contentFrame = content ? content->convertRect_toView(content->bounds(), container) : GFRect{};
    Ref<UXImage> page = contentImage(content);
    _contentImageSize = page ? page->size() : GFSize{0, 0};
    // Drops a picture left from an earlier setup, so the container does not end up with two.
    teardownContentViews();
    // The view keeps the image's natural size; later steps change its transform and centre, not
    // its bounds.
    _contentView = UXView::make({{0, 0}, _contentImageSize});
    if (page) _contentView->layer()->setContents(page);
    // The picture goes directly above the shelf's tint, but that is possible only when the tint
    // sits in this same container. Otherwise it is added on top.
    if (UXView* tint = bookshelfTintView(); tint && tint->superview() == container) container->insertSubview_aboveSubview(_contentView.get(), tint);
    else container->addSubview(_contentView.get());
    if (UXView* cover = coverContainerView()) {
        // The order decides what dissolves into what. On opening the page picture fades in over
        // the cover; on closing the cover fades in over the page picture. The fading view has to
        // be the upper one.
        if (isOpening()) container->insertSubview_belowSubview(cover, _contentView.get());
        else container->insertSubview_aboveSubview(cover, _contentView.get());
    }
    if (UXView* book = bookContainerView()) {
        container->bringSubviewToFront(book);
        book->setAlpha(isOpening() ? 0 : 1);
    }
}

void FLBookFadeOpenAnimator::setContentScaleAndPositionForFrame(GFRect frame) {
    if (!_contentView) return;
    // A 600 by 800 image in a 150 by 300 frame gets the scale 0.25 and shows as 150 by 200,
    // centred with a gap above and below.
    const double scale = flAspectFitScale(_contentImageSize, frame.size);
    _contentView->setTransform(GFAffineTransformMakeScale(scale, scale));
    _contentView->setCenter(flCentreOf(frame));
}

void FLBookFadeOpenAnimator::bookContentDidLoad() {
    // The report can come from the reader and again from the time limit, so the first one wins. If
    // the animation has not asked yet, the flag alone is kept and the opening later starts at
    // once; if it is already waiting, it is started from here.
    if (_contentLoaded) return;
    _contentLoaded = true;
    if (!_waitingForContentLoaded) return;
    _waitingForContentLoaded = false;
    animateNonInteractive();
}

void FLBookFadeOpenAnimator::animateNonInteractive() {
    const bool opening = isOpening();
    if (opening && !_contentLoaded) {
        _waitingForContentLoaded = true;
        // The block holds the animator until the limit has passed. When the reader has reported in
        // the meantime, the late call finds the content loaded and does nothing.
        Ref<FLBookFadeOpenAnimator> self(this);
        obDispatchAfterSeconds(kContentWaitLimit, obDispatchGetMainQueue(), [self] { self->bookContentDidLoad(); });
        return;
    }
    setupViews();
    if (UXViewController* to = toViewController()) to->setNeedsStatusBarAppearanceUpdate();
    const GFRect S = opening ? closedCoverFrame() : _contentFrame;
    const GFRect E = opening ? _contentFrame : closedCoverFrame();
    // The view that dissolves in: the page picture when opening, the cover when closing. It starts
    // at alpha 0 and ends at 1 with the zoom.
    Ref<UXView> fading = opening ? _contentView : Ref<UXView>(coverContainerView());
    UXView* tint = bookshelfTintView();
    setBookshelfAlpha(opening ? 1 : 0);
    if (tint) tint->setAlpha(opening ? 0 : 0.05);
    moveCoverToFrame(S);
    setContentScaleAndPositionForFrame(S);
    if (fading) fading->setAlpha(0);
    minibarKeyFrameAnimationWithDuration_hide_show_completion(zoomDuration(), minibarSlideDuration(), minibarSlideDuration(), nullptr);

    Ref<FLBookFadeOpenAnimator> self(this);
    // A close delays the zoom by the fade: the book fades from 0 to 0.3 s and the zoom runs from
    // 0.3 to 0.95 s. An opening zooms first, to 0.65 s, and fades the book in after that.
    animateWithDuration_delay_timingFunction_options_animations_completion(
        zoomDuration(), opening ? 0 : fadeDuration(), zoomTimingFunction(), 0,
        [self, opening, E, tint, fading] {
            self->setBookshelfAlpha(opening ? 0 : 1);
            if (tint) tint->setAlpha(opening ? 0.05 : 0);
            self->moveCoverToFrame(E);
            self->setContentScaleAndPositionForFrame(E);
            if (fading) fading->setAlpha(1);
        },
        [self, opening](bool) { if (!opening) self->animationsDidFinish(); });
    Ref<UXView> book = bookContainerView();
    if (book) book->setAlpha(opening ? 0 : 1);
    // Of the two animations, the one that ends last reports the finish: this fade when opening,
    // the zoom when closing. Reporting from both would end the transition early and twice.
    UXView::animateWithDuration_delay_options_animations_completion(
        fadeDuration(), opening ? zoomDuration() : 0, 0, [book, opening] { if (book) book->setAlpha(opening ? 1 : 0); },
        [self, opening](bool) { if (opening) self->animationsDidFinish(); });
}

void FLBookFadeOpenAnimator::animateInteractive() {
    if (UXViewController* to = toViewController()) to->setNeedsStatusBarAppearanceUpdate();
    setupViews();
    minibarKeyFrameAnimationWithDuration_hide_show_completion(zoomDuration(), minibarSlideDuration(), minibarSlideDuration(), nullptr);
    UXView* tint = bookshelfTintView();
    Ref<UXView> cover = coverContainerView();
    Ref<UXView> book = bookContainerView();
    // The start state, set before the key frames take the views on from it.
    setBookshelfAlpha(0);
    if (tint) tint->setAlpha(0.05);
    moveCoverToFrame(_contentFrame);
    setContentScaleAndPositionForFrame(_contentFrame);
    if (cover) cover->setAlpha(0);
    // Key frame times are fractions of the whole. With D at 0.65 the book's fade takes 0.1 / 0.65,
    // about the first 15 percent, and the zoom takes the full length.
    const double D = duration();
    const GFRect C = closedCoverFrame(), F = _contentFrame;
    Ref<FLBookFadeOpenAnimator> self(this);
    UXView::animateKeyframesWithDuration_delay_options_animations_completion(
        zoomDuration(), 0, 0,
        [self, D, C, F, tint, cover, book] {
            UXView::addKeyframeWithRelativeStartTime_relativeDuration_animations(0, interactiveFadeDuration() / D, [book] {
                if (book) book->setAlpha(0);
            });
            UXView::addKeyframeWithRelativeStartTime_relativeDuration_animations(0, zoomDuration() / D, [self, C, F, tint, cover, book] {
                self->setBookshelfAlpha(1);
                if (tint) tint->setAlpha(0);
                self->moveCoverToFrame(C);
                self->setContentScaleAndPositionForFrame(C);
                if (cover) cover->setAlpha(1);
                // An empty page frame would mean dividing by zero below, so the book then fades
                // without shrinking.
                if (book && F.size.width > 0 && F.size.height > 0) {
                    const GFAffineTransform scale = GFAffineTransformMakeScale(C.size.width / F.size.width, C.size.height / F.size.height);
                    const GFPoint to = flCentreOf(C), from = flCentreOf(F);
                    // Scaling comes first so that the move is not scaled with it. From a 600 by
                    // 800 frame centred on (384, 512) to a 150 by 200 cover centred on (175, 300),
                    // the book is scaled by 0.25 and moved by (-209, -212).
                    book->setTransform(GFAffineTransformConcat(scale, GFAffineTransformMakeTranslation(to.x - from.x, to.y - from.y)));
                }
            });
        },
        [self](bool) { self->animationsDidFinish(); });
}

void FLBookFadeOpenAnimator::teardownContentViews() {
    if (!_contentView) return;
    _contentView->removeFromSuperview();
    _contentView = nullptr;
}

void FLBookFadeOpenAnimator::teardownViews(bool finished) {
    // Can run when no picture was ever made, for instance if the transition ends while still
    // waiting for content; the helper then returns at once.
    teardownContentViews();
    FLBookOpenAnimator::teardownViews(finished);
}

namespace {
Ref<FLBookFadeOpenAnimator> animatorOpening(bool opening) { return FLBookFadeOpenAnimator::initOpening(opening); }
}  // namespace

void FLBookFadeOpenAnimator::obRegister(OBRegistry& r) {
    using C = FLBookFadeOpenAnimator;
    r.def<C, FLBookOpenAnimator>("FLBookFadeOpenAnimator")
        .classMethod("animatorOpening:", &animatorOpening)
        .ivar("contentLoaded", &C::_contentLoaded, "B")
        .ivar("waitingForContentLoaded", &C::_waitingForContentLoaded, "B")
        .ivar("contentView", &C::_contentView)
        .exposed("bookContentDidLoad", &C::bookContentDidLoad);
}
