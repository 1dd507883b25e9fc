/*
 * Runs the page curls of the picture-book controller: automatic ones, finger ones and the lifted
 * corner that hints at the next page during read-aloud. A spread curl gets its pages from a curl
 * state and draws in the two-page container; a finger curl or hint keeps that state in _curlState.
 * A single-page curl builds its own front and back, draws in a smaller container and is held in
 * _manualCurl when a finger or the hint drives it. Both kinds go through the page curl manager.
 * Its callbacks show the container, then put the live pages back, drop the ended curl and send
 * requests that had to wait.
 */
#include "app/reader/picturebook/FLPictureBookNavigationController+Curls.h"

#include "app/mediacore/tables/VXAnimationDragCoefficient.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/pageturning/FLPageBookCurlView.h"
#include "app/reader/picturebook/FLPicturdEdorAcrollView.h"
#include "app/reader/picturebook/FLPictureBookCurlContainerView.h"
#include "app/reader/picturebook/FLPictureBookCurlPageView.h"
#include "app/reader/picturebook/FLPictureBookCurlState.h"
#include "app/reader/picturebook/FLPictureBookNavigationController.h"
#include "app/reader/picturebook/FLPictureBookView.h"
#include "app/reader/picturebook/FLPictureBookViewGeometry.h"
#include "app/reader/shell/content/FLContentViewController.h"
#include "app/reader/shell/navigation/FLLongPressGestureRecognizer.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS_FN(registerPictureBookNavigationCurls);

namespace {
using C = FLPictureBookNavigationController;
constexpr int64_t NotFound = FLPageNavigationViewController::NotFound;

GFFloat midX(GFRect r) { return r.origin.x + r.size.width / 2; }

// Takes the view only if it is already loaded, so asking for a page to curl does not itself load
// one. Null means there is no live page to lend.
UXView* viewOf(FLContentViewController* controller) { return controller ? controller->viewIfLoaded() : nullptr; }

// An opaque white page of the size, for a page that has no live view to show.
Ref<UXImage> whitePage(GFSize size) {
    // Drawn at the screen's scale, so the page covers its pixels one to one. A bitmap that cannot
    // be made gives null.
    Ref<GFImage> bitmap = GFImage::makeByDrawing(size, UXScreen::mainScreen()->scale(), true, [&](GFContext& context) {
        context.setFillColorRGBA(1, 1, 1, 1);
        context.fillRect({{0, 0}, size});
    });
    return bitmap ? UXImage::imageWithGFImage(bitmap) : nullptr;
}
}  // namespace

// --- The plain rules ---------------------------------------------------------------------------------------

bool FLPictureBookCurlPress::allowed() const {
    // A press counts only near the two outer edges. With a margin of 50 and a width of 800, x =
    // 400 is refused, while 30 and 760 go on to the checks on the book's ends.
    const GFFloat m = singlePageMode ? singlePageMargin : spreadMargin;
    if (freeZoom || !contentRenderComplete) return false;
    if (m < x && x <= width - m) return false;
    // In an empty book or one of a single page, offset 0 is both first and last, so neither edge
    // lets a curl start.
    const bool last = pageOffset >= pageCount - 1, first = pageOffset == 0;
    // Nothing lies beyond the book's last page on its outer side, nor before its first.
    if (x > width - m && (rightToLeft ? first : last)) return false;
    // Right-to-left books swap the ends: there the left edge leads to higher offsets and is closed
    // on the last page, and the right edge is closed on the first.
    if (x < m && (rightToLeft ? last : first)) return false;
    return true;
}

// Keeps the result inside the book. Of 10 pages, 8 + 2 gives 9 rather than 10, and 1 - 2 gives 0.
// The outer max also turns the -1 of an empty book into 0. A result equal to the current offset,
// or on the same spread, means there is nowhere to curl to.
int64_t FLPictureBookCurlRules::targetOffset(int64_t pageOffset, int64_t pageCount, bool towardHigherOffsets, int64_t step) {
    if (towardHigherOffsets) return std::max<int64_t>(std::min(pageOffset + step, pageCount - 1), 0);
    return std::max<int64_t>(pageOffset - step, 0);
}

// Forward is the visual direction, so its sign depends on the reading direction. With a whole
// spread shown, a forward curl gives +2 in a left-to-right book and -2 in a right-to-left one;
// zoomed to one page the step is 1.
int64_t FLPictureBookCurlRules::offsetChange(bool spreadShownWhole, bool rightToLeft, bool forwardCurl) {
    const int64_t pages = spreadShownWhole ? 2 : 1;
    return rightToLeft != forwardCurl ? pages : -pages;
}

// The bottom corner on the side where the next page is: right for left-to-right books, left for
// right-to-left ones.
GFPoint FLPictureBookCurlRules::readAloudCorner(GFSize container, bool rightToLeft) {
    return {rightToLeft ? 0 : container.width, container.height};
}

// Moves the corner inward and up by the same amount, so the leaf lifts along the diagonal.
GFPoint FLPictureBookCurlRules::readAloudHintPoint(GFPoint corner, bool rightToLeft) {
    return {rightToLeft ? corner.x + readAloudLift : corner.x - readAloudLift, corner.y - readAloudLift};
}

// --- The containers ------------------------------------------------------------------------------------------

FLPictureBookCurlContainerView* C::curlContainer() {
    // Built on first use and kept from then on. It stays hidden until a curl begins and takes no
    // touches, so it cannot come between the finger and the book.
    if (!_curlContainer) {
        Ref<FLPictureBookCurlContainerView> container = FLPictureBookCurlContainerView::make(GFRectZero);
        container->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        container->setUserInteractionEnabled(false);
        container->setHidden(true);
        container->setOpaque(true);
        // A turning leaf may reach past the container's edges and must not be cut off there.
        container->setClipsToBounds(false);
        container->setDrawsSpine(_drawsSpine);
        if (_scrollView) container->setScale(spreadGeometry()->scaleForSpread_landscape(isZoomedToSpread(), landscape()));
        _curlContainer = container;
        if (_bookView) _bookView->addSubview(container.get());
    }
    return static_cast<FLPictureBookCurlContainerView*>(_curlContainer.get());
}

// Null when there is no spread curl state, so callers test the result before using it.
FLPictureBookCurlState* C::curlState() const { return dynamic_cast<FLPictureBookCurlState*>(_curlState.get()); }

UXView* C::singlePageCurlContainer() {
    if (!_singlePageCurlContainer) {
        // Sized for a single page without spine or padding, unlike the spread container, which
        // takes its size from the spread geometry.
        Ref<FLPictureBookViewGeometry> geometry = FLPictureBookViewGeometry::geometryWithContentSize_configuration_drawsSpine_ignoresPadding(
            _contentSize, thumbnailBookViewConfiguration().get(), false, true);
        Ref<UXView> container = UXView::make({{0, 0}, geometry->sizeForSpread_landscape(false, false)});
        // With no autoresizing, the frame set by _resetSinglePageCurlContainerFrame() holds until
        // the next call.
        container->setAutoresizingMask(UXViewAutoresizingNone);
        container->setUserInteractionEnabled(false);
        container->setHidden(true);
        container->setOpaque(true);
        container->setClipsToBounds(false);
        _singlePageCurlContainer = container;
        if (_bookView) _bookView->addSubview(container.get());
    }
    return _singlePageCurlContainer.get();
}

void C::_resetCurlContainer() {
    // The container covers the live pages. It has to stay up while a further curl is queued to
    // draw in it or the content below has not finished rendering; otherwise the reader would see
    // the pages vanish or appear half drawn.
    if (!isContentRenderComplete() || pageCurlManager()->numberOfQueuedCurls() > 0) return;
    FLPictureBookCurlContainerView* container = curlContainer();
    container->reset();
    container->setHidden(true);
}

void C::_resetSinglePageCurlContainer() {
    // A queued curl still needs the container, so the end of an earlier one must not hide it.
    if (pageCurlManager()->numberOfQueuedCurls() == 0) singlePageCurlContainer()->setHidden(true);
}

GFRect C::_resetCurlContainerFrame() {
    FLPictureBookCurlContainerView* container = curlContainer();
    if (!_bookView || !_scrollView) return container->frame();
    // Two pages side by side at the current zoom: a page of 400 by 500 gives a container of 800 by
    // 500. The origin is that of the book's content, expressed in the scroll view's coordinates.
    const GFSize page = spreadGeometry()->sizeForSpread_landscape(isZoomedToSpread(), landscape());
    UXView* content = _bookView->contentView();
    const GFPoint origin = content ? content->convertPoint_toView(content->bounds().origin, _scrollView.get()) : GFPoint{0, 0};
    const GFRect frame{origin, {2 * page.width, page.height}};
    container->setFrame(frame);
    return frame;
}

GFRect C::_resetSinglePageCurlContainerFrame() {
    UXView* container = singlePageCurlContainer();
    if (!_bookView || !_scrollView) return container->frame();
    UXView* content = _bookView->contentView();
    const GFFloat y = content ? content->convertPoint_toView(content->bounds().origin, _scrollView.get()).y : 0;
    // An offset above zero is taken as resting on the right page. At zero or below the container
    // takes the offset itself as its x, so it follows a view pulled to -20.
    const GFFloat offsetX = _scrollView->contentOffset().x;
    const GFRect contentFrame = content ? content->frame() : GFRectZero;
    // Resting on the right page, the container covers the spread's right half.
    const GFFloat x = offsetX > 0 ? contentFrame.origin.x + midX(contentFrame) : offsetX;
    const GFRect frame{{x, y}, _bookView->idealSinglePageSize()};
    container->setFrame(frame);
    return frame;
}

GFRect C::_backPageCurlFrame() {
    UXView* container = singlePageCurlContainer();
    const GFFloat contentX = _bookView && _bookView->contentView() ? _bookView->contentView()->frame().origin.x : 0;
    GFRect frame = container->bounds();
    // Shifts the back by the content's inset, toward the left when the container covers the right
    // page and toward the right otherwise: an inset of 12 gives -12 or 12. The container's frame
    // decides the sign, so it has to be reset first, as both callers do.
    frame.origin.x += container->frame().origin.x > 0 ? -contentX : contentX;
    return frame;
}

// --- Building curls ------------------------------------------------------------------------------------------

namespace {
// A single page of a single-page curl, shaded as the theme asks.
Ref<FLPageBookCurlView> singleCurlPage(UXImage* image, GFRect frame, bool inverted) {
    Ref<FLPageBookCurlView> page = FLPageBookCurlView::makeWithImage_borderColor_isLeft(image, nullptr, false);
    page->setUseInvertedColors(inverted);
    page->setFrame(frame);
    return page;
}
// The front page of a single-page curl: the live page view's picture, or a white page.
Ref<FLPageBookCurlView> singleCurlFrontPage(UXView* source, GFRect bounds, bool inverted) {
    Ref<FLPageBookCurlView> front = singleCurlPage(nullptr, bounds, inverted);
    if (source) front->captureSnapshotRect_fromView_withSnapshotType(source->bounds(), source, 1);
    // The test is on the picture and not on the source, so a live view that yielded no snapshot
    // gets the white page too.
    if (!front->image()) front->setImage(whitePage(bounds.size).get());
    return front;
}
}  // namespace

void C::_autoCurlToSpreadPageOffset_forwardCurl(int64_t offset, bool forward) {
    // The old spread is read from the current page offset, so this has to run before the offset
    // moves on to the new page.
    const int64_t o = pageOffset();
    const int64_t oldLeft = leftPageNumberForSpreadPageOffset(o), oldRight = rightPageNumberForSpreadPageOffset(o);
    const int64_t newLeft = leftPageNumberForSpreadPageOffset(offset), newRight = rightPageNumberForSpreadPageOffset(offset);
    const double scale = spreadGeometry()->scaleForSpread_landscape(isZoomedToSpread(), landscape());
    FLPictureBookCurlContainerView* container = curlContainer();
    // Scale and frame come before the pages are generated, because the state lays its pages out by
    // the container: each takes half its width.
    container->setScale(scale);
    _resetCurlContainerFrame();
    Ref<FLPictureBookCurlState> state = FLPictureBookCurlState::make();
    state->setScale(scale);
    state->setCurlContainer(container);
    state->setNavDelegate(delegate());
    state->setForwardCurl(forward);
    state->setAutoCurl(true);
    state->setApplyMaskAndGutter(_drawsSpine);
    if (pageCurlManager()->numberOfQueuedCurls() == 0) {
        // The live pages turn, so what they play and show keeps going; behind another curl, their pictures.
        if (_leftContentViewController && _leftContentViewController->isContentLoaded())
            state->setLeftSourceView(viewOf(_leftContentViewController.get()));
        if (_rightContentViewController && _rightContentViewController->isContentLoaded())
            state->setRightSourceView(viewOf(_rightContentViewController.get()));
        // The views leave the book view here because the curl's pages will carry them. The state
        // already holds them at this point.
        if (_bookView) {
            _bookView->setLeftContentView(nullptr);
            _bookView->setRightContentView(nullptr);
        }
    }
    // When no pages can be built, pageArray() stays empty and the manager starts no curl.
    state->generateWithOldLeftPageNumber_oldRightPageNumber_newLeftPageNumber_newRightPageNumber(oldLeft, oldRight, newLeft,
                                                                                                 newRight);
    if (_curlPageForReadAloud && curlState() && curlState()->isForwardCurl() == forward) {
        // The lifted corner turns over instead. Its finger stands at the outer corner it started from, so it
        // lets go at the far side: the left edge for a forward curl, the right edge for a backward one.
        Ref<FLPictureBookCurlState> hint(curlState());
        // A hint started at x = 800 and released at 0 has travelled the whole width, well past the
        // threshold share, so it completes. The local reference keeps the state alive should its
        // end clear _curlState meanwhile.
        const GFFloat farX = forward ? 0 : container->bounds().size.width;
        hint->finishManualCurlAtPostion({farX, 0});
        _curlState = nullptr;
        _curlPageForReadAloud = false;
        return;
    }
    // A hint or finger curl still up in another direction is cancelled before the automatic one
    // starts, so the two do not compete for the pages.
    curlPageForReadAloud(false);
    _pageOffsetToRestore = NotFound;
    // The state itself is not stored: an automatic curl needs just the pages it built, and
    // _curlState stays free for a finger curl begun while this one runs.
    pageCurlManager()->curlPages_backPage_inContainer_curlPage(state->pageArray(), state->backPage(), container, forward);
}

void C::_autoCurlToSinglePageOffset_forwardCurl(int64_t offset, bool forward) {
    // A corner already lifted in the same direction is simply let go to turn over, instead of
    // laying a second leaf on top of it.
    if (_curlPageForReadAloud && _manualCurl && _manualCurl->forwardCurl() == forward) {
        pageCurlManager()->finishManualCurl(_manualCurl.get());
        _curlPageForReadAloud = false;
        return;
    }
    _resetSinglePageCurlContainerFrame();
    UXView* container = singlePageCurlContainer();
    const bool inverted = theme() && theme()->shouldInvertContent();
    // The view already rests on the new page's side: the page being left is the other one.
    UXView* leaving = _bookView ? (isZoomedToRightPage() ? _bookView->leftContentView() : _bookView->rightContentView()) : nullptr;
    Ref<FLPageBookCurlView> front = singleCurlFrontPage(leaving, container->bounds(), inverted);
    Ref<FLPageBookCurlView> back;
    // Only a backward curl is given a back picture. Page numbers are one higher than offsets, so
    // offset 4 is asked for as page 5.
    if (!forward) back = singleCurlPage(pictureBookDelegateSnapshot(offset + 1).get(), _backPageCurlFrame(), inverted);
    pageCurlManager()->curlPages_backPage_inContainer_curlPage({Ref<UXView>(front.get())}, back.get(), container, forward);
}

Ref<UXImage> C::pictureBookDelegateSnapshot(int64_t pageNumber) {
    // Locking holds the delegate for the length of the call. A delegate that is gone, or is not a
    // picture-book one, gives null, and the page then has no picture.
    auto held = weakDelegate().lock();
    auto* delegate = held ? dynamic_cast<FLPictureBookNavigationDelegate*>(held.view) : nullptr;
    return delegate ? delegate->pageNavigationSnapshotForPageNumber(pageNumber) : nullptr;
}

// --- Finger curls -------------------------------------------------------------------------------------------

bool C::flLongPressGestureCanTransitionToRecognizedState(FLLongPressGestureRecognizer* recognizer) {
    if (!recognizer) return false;
    // Gathers plain values so that the rule in allowed() needs no views. Position and width are
    // taken from the same view in each mode: the controller's own view for a single page, the
    // container for a spread.
    FLPictureBookCurlPress press;
    press.singlePageMode = _inSinglePageMode;
    if (_inSinglePageMode) {
        _resetSinglePageCurlContainerFrame();
        press.x = recognizer->locationInView(view()).x;
        press.width = view()->frame().size.width;
    } else {
        press.x = recognizer->locationInView(curlContainer()).x;
        press.width = _resetCurlContainerFrame().size.width;
    }
    press.freeZoom = _isFreeScale();
    press.rightToLeft = isRightToLeft();
    press.contentRenderComplete = isContentRenderComplete();
    press.pageOffset = pageOffset();
    press.pageCount = pageCount();
    if (!press.allowed()) return false;
    if (!_inSinglePageMode) {
        // On the last spread a press at its outer edge would curl to the same pages.
        const bool towardHigher = (press.x > press.width / 2) != press.rightToLeft;
        // The comparison below goes by page numbers because offsets can differ within one spread.
        // Of 10 pages, offset 8 has the target 9; if both give the same left and right numbers,
        // the press is refused.
        const int64_t target = FLPictureBookCurlRules::targetOffset(press.pageOffset, press.pageCount, towardHigher, 2);
        if (leftPageNumberForSpreadPageOffset(target) == leftPageNumberForSpreadPageOffset(press.pageOffset) &&
            rightPageNumberForSpreadPageOffset(target) == rightPageNumberForSpreadPageOffset(press.pageOffset))
            return false;
    }
    // Reached only by an accepted press; a refused one leaves the scroll view's bouncing as it
    // was.
    if (_scrollView) _scrollView->setBounces(false);
    return true;
}

void C::manualCurlGesture(UXGestureRecognizer* recognizer) {
    if (_inSinglePageMode) handleSinglePageManualCurlGesture(recognizer);
    else handleSpreadManualCurlGesture(recognizer);
}

Ref<FLPictureBookCurlState> C::makeFingerCurlState(FLPictureBookCurlState* reuse, bool forward) {
    // A state passed in is set up anew, but its page curl is not touched here. A finger that takes
    // hold of the hinted corner can thus go on with the curl already lifted.
    Ref<FLPictureBookCurlState> state = reuse ? Ref<FLPictureBookCurlState>(reuse) : FLPictureBookCurlState::make();
    FLPictureBookCurlContainerView* container = curlContainer();
    state->setCurlContainer(container);
    state->setNavDelegate(delegate());
    state->setForwardCurl(forward);
    state->setApplyMaskAndGutter(_drawsSpine);
    // The share of the width a finger must travel depends on whether the whole spread is in view.
    state->setCurlThreshold(FLPictureBookCurlRules::threshold(isZoomedToSpread()));
    const double scale = FLPictureBookViewGeometry::geometryWithContentSize_configuration_drawsSpine(
                             _contentSize, thumbnailBookViewConfiguration().get(), _drawsSpine)
                             ->scaleForSpread_landscape(isZoomedToSpread(), landscape());
    // Container and state get the same scale, so the pictures beneath match those on the turning
    // leaf.
    container->setScale(scale);
    state->setScale(scale);
    return state;
}

void C::lendLivePagesToCurl(FLPictureBookCurlState* state) {
    // Pages whose view is not loaded are lent as null. Whatever is taken off the book view here
    // has to come back through restoreLivePages().
    state->setLeftSourceView(viewOf(_leftContentViewController.get()));
    state->setRightSourceView(viewOf(_rightContentViewController.get()));
    if (_bookView) {
        _bookView->setLeftContentView(nullptr);
        _bookView->setRightContentView(nullptr);
    }
}

Ref<FLPageCurl> C::beginSpreadFingerCurl(FLPictureBookCurlState* state) {
    // The pages and the start position come from the state, so generating and
    // startManualCurlAtPostion() must both have happened.
    return pageCurlManager()->beginManualCurl_atLocation_inPage_fromPages_backPage_inContainer(
        state->isForwardCurl(), state->manualCurlStartPosition(), state->curlPage(), state->pageArray(), state->backPage(),
        curlContainer());
}

void C::handleSpreadManualCurlGesture(UXGestureRecognizer* recognizer) {
    if (!recognizer) return;
    FLPictureBookCurlContainerView* container = curlContainer();
    const GFPoint p = recognizer->locationInView(container);
    const bool onRight = p.x > midX(container->bounds());
    const bool rtl = isRightToLeft();
    // A reference of its own keeps the state alive through the calls below, even where _curlState
    // is cleared during them.
    Ref<FLPictureBookCurlState> state(curlState());
    switch (recognizer->state()) {
    case UXGestureRecognizerStateBegan: {
        const int64_t o = pageOffset();
        // The right half leads to higher offsets in a left-to-right book and to lower ones in a
        // right-to-left book. The curl itself takes the visual side, so its forward flag is plain
        // onRight.
        const int64_t target = FLPictureBookCurlRules::targetOffset(o, pageCount(), onRight != rtl, 2);
        // A press on the other side of a curl already up, such as the read-aloud hint, is spent on
        // cancelling it and starts nothing new.
        if (state && onRight != state->isForwardCurl()) {
            state->cancelManualCurl();
            return;
        }
        state = makeFingerCurlState(state.get(), onRight);
        _curlState = state;
        state->generateWithOldLeftPageNumber_oldRightPageNumber_newLeftPageNumber_newRightPageNumber(
            leftPageNumberForSpreadPageOffset(o), rightPageNumberForSpreadPageOffset(o), leftPageNumberForSpreadPageOffset(target),
            rightPageNumberForSpreadPageOffset(target));
        state->startManualCurlAtPostion(p);
        break;
    }
    case UXGestureRecognizerStateChanged: {
        if (!state) return;
        // Lent before the curl begins and again on each move, so a page put back on the book view
        // in between is taken off again.
        lendLivePagesToCurl(state.get());
        if (!state->pageCurl()) {
            // The curl starts once the finger moves.
            Ref<FLPageCurl> curl = beginSpreadFingerCurl(state.get());
            state->setPageCurl(curl.get());
            lendLivePagesToCurl(state.get());
        }
        state->updateManualCurlToPosition(p);
        // Sent on each move, not just on the first, so the receiver must cope with repeats.
        tellDelegate(OB_SEL("pageNavigationDidBeginInteracting:"), &FLPageNavigationDelegate::pageNavigationDidBeginInteracting);
        break;
    }
    case UXGestureRecognizerStateEnded: {
        if (!state) return;
        state->updateManualCurlToPosition(p);
        // Finishing both ends the curl and answers whether it went past the threshold; the page
        // offset changes in that case alone. Of 10 pages, offset 8 plus 2 is held at 9, and an
        // empty book stays at 0.
        if (state->finishManualCurlAtPostion(p)) {
            const bool whole = isZoomedToSpread();
            const int64_t change = FLPictureBookCurlRules::offsetChange(whole, rtl, state->isForwardCurl());
            setPageOffset(std::clamp<int64_t>(pageOffset() + change, 0, std::max<int64_t>(pageCount() - 1, 0)));
            // Zoomed to one page, the view also has to slide over to the half where the new page
            // lies.
            if (!whole) slide_animated_withDelay(state->isForwardCurl(), true, 0);
        }
        // A finger that never moved started no curl; otherwise the curl's end lets the state go.
        if (!state->pageCurl() && curlState() == state.get()) _curlState = nullptr;
        break;
    }
    case UXGestureRecognizerStateCancelled:
    case UXGestureRecognizerStateFailed:
        if (state) state->cancelManualCurl();
        _curlState = nullptr;
        break;
    default:
        break;
    }
}

void C::_manualCurlToSinglePage(GFPoint point) {
    // The member is cleared before the kill, so a callback from the dying curl finds no finger
    // curl to let go of. The local reference keeps the curl alive through that call.
    if (_manualCurl) {
        Ref<FLPageCurl> old = _manualCurl;
        _manualCurl = nullptr;
        old->killCurl();
    }
    UXView* container = singlePageCurlContainer();
    // Here forward means toward higher offsets, not the visual direction used for spreads: in a
    // right-to-left book a press on the left half is forward. The end of the gesture relies on
    // this when it adds or subtracts one page.
    const bool forward = (point.x > midX(container->bounds())) != isRightToLeft();
    const int64_t target = FLPictureBookCurlRules::targetOffset(pageOffset(), pageCount(), forward, 1);
    // Remembered before the slide, which changes the side the view rests on; the front page below
    // must still be taken from the old side.
    const bool restedOnRight = isZoomedToRightPage();
    // The neighbouring page lies on the other side of its spread; the container covers the view meanwhile.
    slide_animated_withDelay(restedOnRight, false, 0);
    // The container's place follows from the scroll offset, so it is worked out after the slide.
    _resetSinglePageCurlContainerFrame();
    const bool inverted = theme() && theme()->shouldInvertContent();
    UXView* source = _bookView ? (restedOnRight ? _bookView->rightContentView() : _bookView->leftContentView()) : nullptr;
    Ref<FLPageBookCurlView> front = singleCurlFrontPage(source, container->bounds(), inverted);
    Ref<FLPageBookCurlView> back = singleCurlPage(pictureBookDelegateSnapshot(target + 1).get(), _backPageCurlFrame(), inverted);
    // Going forward the front page turns away to uncover the next one; going backward the back
    // page is the one the finger drags in.
    _manualCurl = pageCurlManager()->beginManualCurl_atLocation_inPage_fromPages_backPage_inContainer(
        forward, point, forward ? front.get() : back.get(), {Ref<UXView>(front.get())}, back.get(), container);
    _manualCurlStartPosition = point;
}

void C::handleSinglePageManualCurlGesture(UXGestureRecognizer* recognizer) {
    if (!recognizer) return;
    UXView* container = singlePageCurlContainer();
    // Measured in the container's coordinates, like the start position that the travel is compared
    // with.
    const GFPoint p = recognizer->locationInView(container);
    switch (recognizer->state()) {
    case UXGestureRecognizerStateBegan:
        _manualCurlToSinglePage(p);
        break;
    case UXGestureRecognizerStateChanged:
        if (_manualCurl) pageCurlManager()->updateManualCurl_toLocation(_manualCurl.get(), p);
        break;
    case UXGestureRecognizerStateEnded: {
        if (!_manualCurl) return;
        // Held locally because finishing may clear _manualCurl while the curl's type is still
        // needed to choose the direction.
        Ref<FLPageCurl> curl = _manualCurl;
        // In a container 400 points wide the finger has to travel more than 100 points; exactly
        // 100 still cancels.
        if (FLPictureBookCurlState::travelCompletesCurl(_manualCurlStartPosition.x, p.x, 0.25, container->frame().size.width)) {
            pageCurlManager()->finishManualCurl(curl.get());
            const int64_t change = curl->type() == FLPageCurlTypeManualForward ? 1 : -1;
            setPageOffset(std::clamp<int64_t>(pageOffset() + change, 0, std::max<int64_t>(pageCount() - 1, 0)));
            _resetSinglePageCurlContainerFrame();
        } else {
            pageCurlManager()->cancelManualCurl(curl.get());
        }
        break;
    }
    case UXGestureRecognizerStateCancelled:
    case UXGestureRecognizerStateFailed:
        if (_manualCurl) pageCurlManager()->cancelManualCurl(_manualCurl.get());
        break;
    default:
        break;
    }
}

// --- The read-aloud hint -------------------------------------------------------------------------------------

void C::curlPageForReadAloud(bool curl) {
    // Letting go cancels whichever curl is up, a hint or a finger curl, in either mode. The
    // automatic spread curl uses this to clear the way.
    if (!curl) {
        if (_manualCurl) pageCurlManager()->cancelManualCurl(_manualCurl.get());
        if (Ref<FLPictureBookCurlState> state{curlState()}) state->cancelManualCurl();
        _curlState = nullptr;
        _curlPageForReadAloud = false;
        return;
    }
    if (pageCurlManager()->numberOfQueuedCurls() > 0) {
        // Once the last curl has ended the request comes again.
        _curlPageForReadAloudSelector = OB_SEL("_curlPageForReadAloud:");
        return;
    }
    if (!isZoomedToSinglePage()) zoomToSpread(true);
    const bool rtl = isRightToLeft();
    if (_inSinglePageMode) {
        const GFPoint corner = FLPictureBookCurlRules::readAloudCorner(singlePageCurlContainer()->bounds().size, rtl);
        _manualCurlToSinglePage(corner);
        if (_manualCurl)
            pageCurlManager()->updateManualCurl_toLocation(_manualCurl.get(), FLPictureBookCurlRules::readAloudHintPoint(corner, rtl));
    } else {
        // A finger curl or an earlier hint already holds the spread, and a second one would take
        // its pages away.
        if (curlState()) return;
        const int64_t o = pageOffset();
        const int64_t target = FLPictureBookCurlRules::targetOffset(o, pageCount(), true, 2);
        // The last spread has no next page to hint at.
        if (leftPageNumberForSpreadPageOffset(target) == leftPageNumberForSpreadPageOffset(o) &&
            rightPageNumberForSpreadPageOffset(target) == rightPageNumberForSpreadPageOffset(o))
            return;
        FLPictureBookCurlContainerView* container = curlContainer();
        _resetCurlContainerFrame();
        // Killed before the new state is stored, because the callbacks of the dying curls clear
        // what they find in _curlState.
        pageCurlManager()->killAllCurls();
        // The next page turns the right leaf in a left-to-right book and the left one in a
        // right-to-left book, so the visual direction is the opposite of rtl.
        Ref<FLPictureBookCurlState> state = makeFingerCurlState(nullptr, !rtl);
        state->generateWithOldLeftPageNumber_oldRightPageNumber_newLeftPageNumber_newRightPageNumber(
            leftPageNumberForSpreadPageOffset(o), rightPageNumberForSpreadPageOffset(o), leftPageNumberForSpreadPageOffset(target),
            rightPageNumberForSpreadPageOffset(target));
        const GFPoint corner = FLPictureBookCurlRules::readAloudCorner(container->bounds().size, rtl);
        // The curl is begun at the corner and then moved to the hint point. The start has to be
        // set first, as beginSpreadFingerCurl() reads it.
        state->startManualCurlAtPostion(corner);
        lendLivePagesToCurl(state.get());
        _curlState = state;
        Ref<FLPageCurl> curl = beginSpreadFingerCurl(state.get());
        state->setPageCurl(curl.get());
        state->updateManualCurlToPosition(FLPictureBookCurlRules::readAloudHintPoint(corner, rtl));
    }
    // Set at the very end, so the early returns above leave it false. The automatic curls read it
    // to turn the lifted corner over instead of starting afresh.
    _curlPageForReadAloud = true;
}

// The boxed form, which lets a postponed request be sent by selector with its argument wrapped in
// a value.
void C::_curlPageForReadAloudValue(const OBValue& curl) { curlPageForReadAloud(curl.boolValue()); }

// A lifted read-aloud corner counts as well, since it is held in the same two members.
bool C::isManualCurlInProgress() { return curlState() || _manualCurl; }

// --- The live pages come back ------------------------------------------------------------------------------

void C::restoreLivePages() {
    // The reverse of lending: the book view gets the controllers' loaded views back, or null where
    // a page has none.
    if (!_bookView) return;
    _bookView->setRightContentView(viewOf(_rightContentViewController.get()));
    _bookView->setLeftContentView(viewOf(_leftContentViewController.get()));
}

void C::_restoreViewHierarchyWithArray(const OBValue& pages) {
    // A null value asks just for the container to be reset; the live pages and the curl state are
    // then left as they are. Otherwise the pages go back before the container is hidden, so the
    // book does not show empty underneath.
    if (!pages.isNull()) {
        restoreLivePages();
        if (Ref<FLPictureBookCurlState> state{curlState()}) {
            if (!state->isAutoCurl()) state->cancelManualCurl();
        }
        _curlState = nullptr;
    }
    _resetCurlContainer();
}

void C::_killSpreadManualCurl() {
    Ref<FLPictureBookCurlState> state(curlState());
    // Acts on a finger curl that has begun and still has pages. A press that has not moved yet has
    // no page curl and is left alone.
    if (!state || state->isAutoCurl() || !state->pageCurl() || state->pageCurl()->existingPages().empty()) return;
    restoreLivePages();
    // Lays the returned pages out at once, so they are in place when the curl above them
    // disappears.
    if (_bookView) _bookView->layoutIfNeeded();
    pageCurlManager()->killAllCurls();
    _curlState = nullptr;
    _resetCurlContainer();
}

// --- The curl driver's delegate --------------------------------------------------------------------------------

void C::pageCurlManager_willBeginCurl(FLPageCurlManager*, FLPageCurl*) {
    (_inSinglePageMode ? singlePageCurlContainer() : static_cast<UXView*>(curlContainer()))->setHidden(false);
    // Scrolling stays off while a leaf turns, as the container is positioned for the current
    // offset.
    if (_scrollView) _scrollView->setScrollEnabled(false);
}

void C::pageCurlManager_didBeginCurl(FLPageCurlManager*, FLPageCurl*) {}

void C::pageCurlManager_didFinishCurl_transitionCompleted(FLPageCurlManager* manager, FLPageCurl* curl, bool completed) {
    // The messages sent below could release the controller or the curl, so both are held until the
    // end.
    Ref<FLPictureBookNavigationController> keep(this);
    Ref<FLPageCurl> ended(curl);
    if (!completed) {
        if (_inSinglePageMode) {
            // Back to the page the view rested on before the finger curl began.
            slide_animated_withDelay(isZoomedToRightPage(), false, 0);
            _resetSinglePageCurlContainer();
        } else {
            _restoreViewHierarchyWithArray(OBValue(curl->existingPagesArray()));
        }
    }
    // A single page is not scrolled by hand, so scrolling comes back only outside single-page
    // mode.
    if (_scrollView) _scrollView->setScrollEnabled(!_inSinglePageMode);
    // Only what this curl drove lets go: a finger curl begun while an automatic one ran keeps its state.
    if (_manualCurl == ended) _manualCurl = nullptr;
    if (curlState() && curlState()->pageCurl() == curl) _curlState = nullptr;
    if (completed) {
        if (curl->finished()) _resetCurlContainer();
        // A killed curl has no closing animation, so the view is moved at once to the page it
        // should rest on.
        if (_inSinglePageMode && curl->state() == FLPageCurlStateKilled) slide_animated_withDelay(isZoomedToRightPage(), false, 0);
        _resetSinglePageCurlContainer();
        if (_curlPageForReadAloudSelector && manager->numberOfQueuedCurls() == 0) {
            // Cleared before sending: if curls are queued again by then, the request stores the
            // selector anew, and clearing afterwards would lose it.
            const OBSel again = _curlPageForReadAloudSelector;
            _curlPageForReadAloudSelector = OBSel();
            obSend<void>(this, again, OBValue(true));
        }
    } else if (_swipeSelector && !(_scrollView && _scrollView->touchInProgress())) {
        // A swipe that waited for this curl is carried out once the curl was called off and no
        // finger rests on the scroll view. It is cleared first so that it runs a single time.
        const OBSel swipe = _swipeSelector;
        _swipeSelector = OBSel();
        obSend<void>(this, swipe);
    }
}

void C::pageCurlManager_didCancelCurl(FLPageCurlManager*, FLPageCurl*) {
    if (_scrollView) _scrollView->setScrollEnabled(!_inSinglePageMode);
}

// Stretched by the drag coefficient: 0.4 at a coefficient of 1, and 4 at a coefficient of 10.
double C::pageCurlManager_durationForCurl(FLPageCurlManager*, FLPageCurl*) { return 0.4 * VXAnimationDragCoefficient(); }

void registerPictureBookNavigationCurls(OBRegistry& r) {
    // Methods sent by selector are found under these names, so a name must match the selector used
    // elsewhere: "_curlPageForReadAloud:" is the one stored when a hint has to wait.
    C::obClass(r)
        .exposed("curlContainer", &C::curlContainer)
        .exposed("singlePageCurlContainer", &C::singlePageCurlContainer)
        .exposed("_resetCurlContainer", &C::_resetCurlContainer)
        .exposed("_resetSinglePageCurlContainer", &C::_resetSinglePageCurlContainer)
        .exposed("_resetCurlContainerFrame", &C::_resetCurlContainerFrame)
        .exposed("_resetSinglePageCurlContainerFrame", &C::_resetSinglePageCurlContainerFrame)
        .exposed("_backPageCurlFrame", &C::_backPageCurlFrame)
        .exposed("_autoCurlToSpreadPageOffset:forwardCurl:", &C::_autoCurlToSpreadPageOffset_forwardCurl)
        .exposed("_autoCurlToSinglePageOffset:forwardCurl:", &C::_autoCurlToSinglePageOffset_forwardCurl)
        .exposed("manualCurlGesture:", &C::manualCurlGesture)
        .exposed("handleSpreadManualCurlGesture:", &C::handleSpreadManualCurlGesture)
        .exposed("handleSinglePageManualCurlGesture:", &C::handleSinglePageManualCurlGesture)
        .exposed("_manualCurlToSinglePage:", &C::_manualCurlToSinglePage)
        .exposed("flLongPressGestureCanTransitionToRecognizedState:", &C::flLongPressGestureCanTransitionToRecognizedState)
        .exposed("curlPageForReadAloud:", &C::curlPageForReadAloud)
        .exposed("_curlPageForReadAloud:", &C::_curlPageForReadAloudValue)
        .exposed("isManualCurlInProgress", &C::isManualCurlInProgress)
        .exposed("_restoreViewHierarchyWithArray:", &C::_restoreViewHierarchyWithArray)
        .exposed("_killSpreadManualCurl", &C::_killSpreadManualCurl)
        .exposed("pageCurlManager:willBeginCurl:", &C::pageCurlManager_willBeginCurl)
        .exposed("pageCurlManager:didBeginCurl:", &C::pageCurlManager_didBeginCurl)
        .exposed("pageCurlManager:didFinishCurl:transitionCompleted:", &C::pageCurlManager_didFinishCurl_transitionCompleted)
        .exposed("pageCurlManager:didCancelCurl:", &C::pageCurlManager_didCancelCurl)
        .exposed("pageCurlManager:durationForCurl:", &C::pageCurlManager_durationForCurl);
}
