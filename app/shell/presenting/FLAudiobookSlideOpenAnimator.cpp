/*
 * Plays the zoom and reveal phases of an audiobook's slide transition by moving the cover view
 * between the container and a clipping window. zoom() takes the cover between its closed frame and
 * a large centred one; reveal() puts a snapshot of the screen and the cover into the window and
 * grows it to the container's size. Each phase reports its end through the completion it was
 * given. The now-playing screen is asked by selector for its artwork frame, content view and
 * current image. The reveal's views are built by setupViewsForReveal() and dropped by
 * removeRevealViews(), which may be called repeatedly.
 */
#include "app/shell/presenting/FLAudiobookSlideOpenAnimator.h"

#include "app/shell/flow/UXView+FLAdditions.h"
#include "app/shell/presenting/FLAnimationDragCoefficient.h"
#include "app/shell/presenting/FLAspectFit.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

OB_REGISTERS(FLAudiobookSlideOpenAnimator);

Ref<FLAudiobookSlideOpenAnimator> FLAudiobookSlideOpenAnimator::initOpening(bool opening) {
    return adopt(new FLAudiobookSlideOpenAnimator(opening));
}

// The drag coefficient stretches the fade: a coefficient of 1 gives 0.2 s, one of 10 gives 2 s.
double FLAudiobookSlideOpenAnimator::coverFadeDuration() { return 0.2 * FLAnimationDragCoefficient(); }

// A square container, or none, counts as portrait.
bool FLAudiobookSlideOpenAnimator::landscape() const {
    UXView* container = containerView();
    return container && container->bounds().size.width > container->bounds().size.height;
}

UXViewController* FLAudiobookSlideOpenAnimator::audiobookViewController() const {
    UXViewController* book = bookViewController();
    return book && obConformsToProtocol(book, "FLAudiobookOpenTransitioning") ? book : nullptr;
}

// An empty rectangle means that there is no now-playing screen or that it does not report its
// artwork.
GFRect FLAudiobookSlideOpenAnimator::artworkFrame() const {
    static const OBSel cover = obSel("transitionCoverFrame");
    UXViewController* A = audiobookViewController();
    return A && obRespondsToSelector(A, cover) ? obSend<GFRect>(A, cover) : GFRect{};
}

// For 400 x 400 artwork in a 768 x 1024 container the scale is 768 / 400 = 1.92, which gives a 768
// x 768 frame at (0, 128).
GFRect FLAudiobookSlideOpenAnimator::zoomedCoverFrame() const {
    UXView* container = containerView();
    if (!container) return {};
    const GFRect bounds = container->bounds();
    const GFSize art = artworkFrame().size;
    const double s = flAspectFitScale(art, bounds.size);
    const GFSize size{art.width * s, art.height * s};
    const GFPoint c = flCentreOf(bounds);
    return {{c.x - size.width / 2, c.y - size.height / 2}, size};
}

// Both directions share this code: opening runs from C to Z and closing from Z to C, with the
// tint, shelf and shadow reversed to match. The starting values are set directly and the block
// holds the end values. The completion is called without a check, so it must not be empty.
void FLAudiobookSlideOpenAnimator::zoom(std::function<void()> completion) {
    const bool O = isOpening();
    if (UXViewController* book = bookViewController()) book->view()->setAlpha(0);
    UXView* container = containerView();
    UXView* cover = coverContainerView();
    // The cover joins the container before it is placed, because C and Z are in the container's
    // coordinates.
    if (cover && container) container->addSubview(cover);
    UXView* tint = bookshelfTintView();
    UXView* shadow = coverShadowView();
    const GFRect C = closedCoverFrame(), Z = zoomedCoverFrame();
    moveCoverToFrame(O ? C : Z);
    if (tint) tint->setAlpha(O ? 0 : 0.05);
    setBookshelfAlpha(O ? 1 : 0);
    if (shadow) shadow->setAlpha(O ? 1 : 0);
    Ref<FLAudiobookSlideOpenAnimator> self(this);
    // The finished flag is ignored, so the sequence goes on even after an interrupted animation.
    // The captured self keeps the animator alive until then.
    animateWithDuration_delay_timingFunction_options_animations_completion(
        zoomDuration(), 0, zoomTimingFunction(), 0,
        [self, O, C, Z, tint, shadow] {
            self->moveCoverToFrame(O ? Z : C);
            if (tint) tint->setAlpha(O ? 0.05 : 0);
            self->setBookshelfAlpha(O ? 0 : 1);
            if (shadow) shadow->setAlpha(O ? 0 : 1);
        },
        [completion](bool) { completion(); });
}

// Needs a container view. The layers from back to front are the clip window, the screen's picture
// and the cover, with the current artwork laid inside the cover.
void FLAudiobookSlideOpenAnimator::setupViewsForReveal() {
    removeRevealViews();
    UXView* container = containerView();
    const GFRect C = closedCoverFrame();
    _contentClipView = UXView::make(C);
    // Clipping makes this view a window: only the part of the full-size picture within the cover's
    // frame shows at first.
    _contentClipView->setClipsToBounds(true);
    container->addSubview(_contentClipView.get());

    UXViewController* book = bookViewController();
    static const OBSel contentSel = obSel("transitionContentView");
    // A book that names no content view is pictured by its whole view instead.
    Ref<UXView> content = book && obRespondsToSelector(book, contentSel) ? obSendBoxed(book, contentSel).objectAs<UXView>() : nullptr;
    if (!content && book) content = book->view();
    // Pending layout is settled first, so that the snapshot does not picture old positions.
    if (book) book->view()->layoutIfNeeded();
    _contentView = content ? content->snapshotViewAfterScreenUpdates(true) : nullptr;
    // A plain view replaces a missing snapshot, because the steps below and reveal() use
    // _contentView without a check.
    if (!_contentView) _contentView = UXView::make(container->bounds());
    // The untouched frame is kept as the end position for reveal(); only the copy is shifted.
    _contentFrame = _contentView->frame();
    GFRect inWindow = _contentFrame;
    // Centres the picture on one axis of the window. With a 100 x 150 cover, a 768 x 1024 portrait
    // picture starts at y = (150 - 1024) / 2 = -437, and a 1024 x 768 landscape one at x = (100 -
    // 1024) / 2 = -462.
    if (landscape()) inWindow.origin.x = (C.size.width - _contentFrame.size.width) / 2;
    else inWindow.origin.y = (C.size.height - _contentFrame.size.height) / 2;
    _contentView->setFrame(inWindow);
    _contentClipView->addSubview(_contentView.get());

    const GFSize coverSize = skipZoomPhase() ? C.size : zoomedCoverFrame().size;
    // The origin is zero because the cover becomes a child of the clip window and no longer of the
    // container.
    moveCoverToFrame({{0, 0}, coverSize});
    if (UXView* cover = coverContainerView()) _contentClipView->addSubview(cover);

    UXImageView* coverImage = coverImageView();
    UXView* coverParent = coverImage ? coverImage->superview() : nullptr;
    // Without a parent no artwork is added and _currentCoverView stays null, which reveal() allows
    // for.
    if (!coverParent) {
        OBAssertionHandler::reportFormat("-[FLAudiobookSlideOpenAnimator setupViewsForReveal]", "FLAudiobookSlideOpenAnimator", __LINE__,
                                         "invalid nil value for '%s'", "coverParent");
    } else {
        static const OBSel current = obSel("transitionCurrentCoverImage");
        UXViewController* A = audiobookViewController();
        Ref<UXImage> image = A && obRespondsToSelector(A, current) ? obSendBoxed(A, current).objectAs<UXImage>() : nullptr;
        Ref<UXImageView> artwork = UXImageView::makeWithImage(image);
        artwork->setClipsToBounds(true);
        // Filling can overflow, hence the clipping above: a square image in a 100 x 150 cover is
        // drawn 150 x 150 and loses 25 at each side.
        artwork->setContentMode(UXViewContentModeScaleAspectFill);
        UXView* cover = coverContainerView();
        artwork->setFrame({{0, 0}, cover ? cover->bounds().size : coverSize});
        // The flexible size lets the artwork follow the cover as it is resized during the flight.
        artwork->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        artwork->setAlpha(0);
        // Lying transparent just above the cover image, the artwork dissolves over it as its alpha
        // rises.
        coverParent->insertSubview_aboveSubview(artwork.get(), coverImage);
        _currentCoverView = artwork;
    }
    if (UXView* shadow = coverShadowView()) shadow->setAlpha(0);
}

void FLAudiobookSlideOpenAnimator::reveal(std::function<void()> completion) {
    setupViewsForReveal();
    const bool O = isOpening();
    Ref<FLAudiobookSlideOpenAnimator> self(this);
    const GFRect full{{0, 0}, containerView()->bounds().size};
    // Read after the setup, which has laid out the book's view.
    const GFRect artwork = artworkFrame();
    // The window and the picture change in one animation so that the picture stays centred: in
    // portrait its y goes from -437 to 0 while the window's height goes from 150 to 1024. At the
    // end the window fills the container, so the artwork's frame fits the cover without
    // conversion.
    auto grow = [self, O, full, artwork] {
        self->_contentClipView->setFrame(full);
        self->moveCoverToFrame(artwork);
        self->_contentView->setFrame(self->_contentFrame);
        if (self->_currentCoverView) self->_currentCoverView->setAlpha(O ? 1 : 0);
    };
    auto fade = [self, O] {
        if (UXView* cover = self->coverContainerView()) cover->setAlpha(O ? 0 : 1);
    };
    // The reveal's views are gone before the completion runs.
    auto done = [self, completion] {
        self->removeRevealViews();
        completion();
    };
    auto runGrow = [self, grow](std::function<void()> then) {
        animateWithDuration_delay_timingFunction_options_animations_completion(revealDuration(), 0, revealTimingFunction(), 0, grow,
                                                                               [then](bool) { then(); });
    };
    auto runFade = [fade](std::function<void()> then) {
        UXView::animateWithDuration_animations_completion(coverFadeDuration(), fade, [then](bool) { then(); });
    };
    // The steps run one after the other, and their order depends on the direction: the cover fades
    // last when opening and first when closing.
    if (O) runGrow([runFade, done] { runFade(done); });
    else runFade([runGrow, done] { runGrow(done); });
}

// Empty members are skipped, which makes a second call harmless. A cover still inside the clip
// window leaves the screen along with it.
void FLAudiobookSlideOpenAnimator::removeRevealViews() {
    for (Ref<UXView>* v : {&_currentCoverView, &_contentView, &_contentClipView})
        if (*v) {
            (*v)->removeFromSuperview();
            *v = nullptr;
        }
}

// Covers a transition that ends before the reveal has cleared its own views.
void FLAudiobookSlideOpenAnimator::teardownViews(bool finished) {
    removeRevealViews();
    FLBookSlideOpenAnimator::teardownViews(finished);
}

namespace {
// Bound below to the name "animatorOpening:".
Ref<FLAudiobookSlideOpenAnimator> animatorOpening(bool opening) { return FLAudiobookSlideOpenAnimator::initOpening(opening); }
}  // namespace

void FLAudiobookSlideOpenAnimator::obRegister(OBRegistry& r) {
    using C = FLAudiobookSlideOpenAnimator;
    r.def<C, FLBookSlideOpenAnimator>("FLAudiobookSlideOpenAnimator").classMethod("animatorOpening:", &animatorOpening);
}
