/*
 * Decides which taps, double taps and swipes turn a page, zoom or toggle the controls in the
 * picture-book reader, and carries them out. The rules come first as arithmetic on plain values;
 * the controller's methods fill in those values from the live views and act on the answers. The
 * should-receive and should-begin questions use the same zone rule as the tap action, so a change
 * to it moves all three. Asking whether the right swipe should begin can cancel a finger curl and
 * leave the turn in _swipeSelector. Two cancel flags are cleared at should-begin and read by the
 * tap actions.
 */
#include "app/reader/picturebook/FLPictureBookNavigationController+Gestures.h"

#include "app/reader/bookweb/FLWebView.h"
#include "app/reader/picturebook/FLPicturdEdorAcrollView.h"
#include "app/reader/picturebook/FLPictureBookCurlState.h"
#include "app/reader/picturebook/FLPictureBookNavigationController.h"
#include "app/reader/picturebook/FLPictureBookView.h"
#include "app/reader/shell/controls/FLThumbnailBookViewConfiguring.h"
#include "app/reader/shell/navigation/FLLongPressGestureRecognizer.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXPinchGestureRecognizer.h"
#include "platform/ui/UXSwipeGestureRecognizer.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTouch.h"
#include "platform/web/view/WebDocumentView.h"

#include <array>
#include <string_view>

OB_REGISTERS_FN(registerPictureBookNavigationGestures);

namespace {
using C = FLPictureBookNavigationController;

constexpr std::string_view kLeftTapTurnToNext = "FLLeftTapTurnToNext";
// Used when the configuration is absent or does not implement FLThumbnailBookViewConfiguring.
constexpr GFFloat kDefaultTapToTurnWidth = 80;
// Within this many points of an end, the scroll view counts as resting there.
constexpr GFFloat kEndSlack = 5;

// Recognisers and views of other parts, told by their class names so that none need be linked: the web
// view's own recognisers and the media player's.
constexpr std::string_view kWebTouchEventsRecognizer = "UXWebTouchEventsGestureRecognizer";
constexpr std::string_view kWebTapAndAHalfRecognizer = "UXTapAndAHalfRecognizer";
constexpr std::string_view kWebSingleTapAction = "_singleTapRecognized:";
constexpr std::string_view kMediaPlayerVideoView = "VXVideoView";
constexpr std::array<std::string_view, 3> kMediaPlayerRecognizers = {
    "VXVideoViewTapGestureRecognizer", "VXVideoViewSwipeGestureRecognizer", "VXVideoViewActivityGestureRecognizer"};

// Looks the class up by name on each call. A null object or a name with no registered class gives
// false, so nothing matches while the named class does not exist.
bool isKindOfClassNamed(const OBObject* object, std::string_view name) {
    OBClass* cls = obClassNamed(name);
    return object && cls && obIsKindOfClass(object, cls);
}

// The action values are visual sides, so forward in reading order is the left page in a
// right-to-left book.
int64_t towardReadingForward(bool rightToLeft) { return rightToLeft ? C::TapPrevious : C::TapNext; }
}  // namespace

// --- The plain rules ---------------------------------------------------------------------------------------

int64_t FLPictureBookTapZones::action() const {
    // Both tests are strict: with a view from 0 to 768 and a turnWidth of 80, x above 688 is the
    // right zone and x below 80 the left, while 80 and 688 themselves turn nothing here. The right
    // edge is tested first and wins where a narrow view makes the zones overlap.
    const int64_t zone = x > viewMaxX - turnWidth ? C::TapNext : x < viewMinX + turnWidth ? C::TapPrevious : C::TapNone;
    if (zone != C::TapNone) return leftTapTurnsToNext ? towardReadingForward(rightToLeft) : zone;
    // With either edge turning forward, the middle of the page never turns.
    if (leftTapTurnsToNext) return C::TapNone;
    if (zoomedAboveMinimum && !ignoreOppositePage && !singlePageMode) {
        // Zoomed to one page, a tap on the other page of the spread moves to it.
        const int64_t side = ((pageOffset % 2) + 2) % 2;
        // Left to right, an odd offset can only step to the right page and an even one only to the
        // left; right to left swaps this. With offset 2, bookX 560 and bookMidX 600, side is 0 and
        // the second test gives TapPrevious. The double remainder above keeps side at 0 or 1 for
        // negative offsets too: -1 gives 1.
        if (side == (rightToLeft ? 0 : 1) && bookX > bookMidX) return C::TapNext;
        if (side == (rightToLeft ? 1 : 0) && bookX < bookMidX) return C::TapPrevious;
    }
    // The book's own edges turn as well, wherever they are on screen. Comparing with the middle
    // first keeps the two zones apart in a book narrower than two turn widths.
    if (bookX > bookMidX && bookX > bookMaxX - turnWidth) return C::TapNext;
    if (bookX < bookMidX && bookX < bookMinX + turnWidth) return C::TapPrevious;
    return C::TapNone;
}

// The order of the tests matters: being zoomed past a page or freely is settled first, so a
// further double tap then comes back out instead of zooming deeper.
FLPictureBookDoubleTapZoom FLPictureBookDoubleTapZoomFor(bool zoomedBeyondPageOrFreely, bool singlePageSupported,
                                                         bool portrait, bool zoomedToSinglePage) {
    if (zoomedBeyondPageOrFreely)
        return singlePageSupported || portrait ? FLPictureBookDoubleTapZoom::TappedPage : FLPictureBookDoubleTapZoom::Spread;
    // In portrait the whole spread goes to the tapped page first, and only a second double tap,
    // from that page, zooms into the point.
    if (zoomedToSinglePage || !portrait) return FLPictureBookDoubleTapZoom::IntoPoint;
    return FLPictureBookDoubleTapZoom::TappedPage;
}

bool FLPictureBookLeftSwipeBegins(GFFloat contentOffsetX, GFFloat boundsWidth, GFFloat contentWidth, bool fingerSpreadCurl,
                                  bool singlePageMode) {
    const bool atRightEnd = contentOffsetX + boundsWidth >= contentWidth - kEndSlack;
    // A finger spread curl takes away the single-page shortcut, leaving only the position test.
    // For example, offset 196 with width 1024 reaches 1220, which is just enough for a content
    // width of 1225.
    return fingerSpreadCurl ? atRightEnd : atRightEnd || singlePageMode;
}

FLPictureBookRightSwipe FLPictureBookRightSwipeFor(GFFloat contentOffsetX, bool fingerSpreadCurl, bool singlePageCurl,
                                                   bool singlePageMode) {
    FLPictureBookRightSwipe swipe;
    if (fingerSpreadCurl) swipe.cancelSpreadCurl = swipe.turnAfterCurl = true;
    // Returning here leaves begins false even in single-page mode, so the turn comes only through
    // turnAfterCurl.
    if (singlePageCurl) {
        swipe.cancelSinglePageCurl = swipe.turnAfterCurl = true;
        return swipe;
    }
    // An offset of 5 still counts as the left end and 6 does not. The position test is skipped
    // when a spread curl is being cancelled; single-page mode sets begins by itself.
    swipe.begins = (!swipe.cancelSpreadCurl && contentOffsetX <= kEndSlack) || singlePageMode;
    return swipe;
}

// --- Tap zones ---------------------------------------------------------------------------------------------

int64_t C::tapActionForLocation_view_ignoreOppositePage(GFPoint location, UXView* view, bool ignoreOppositePage) {
    // The location must be in this view's coordinates. Without a view there are no edges to
    // measure from, so nothing turns.
    if (!view) return TapNone;
    FLPictureBookTapZones zones;
    // Held in a named Ref because configuring below is a plain pointer into the same object.
    Ref<OBObject> configuration = thumbnailBookViewConfiguration();
    auto* configuring = dynamic_cast<FLThumbnailBookViewConfiguring*>(configuration.get());
    zones.turnWidth = configuring ? configuring->tapToTurnWidth() : kDefaultTapToTurnWidth;
    zones.x = location.x;
    // Bounds rather than frame, to match the coordinates of location; the origin need not be zero,
    // as in a scrolled view.
    zones.viewMinX = view->bounds().origin.x;
    zones.viewMaxX = view->bounds().origin.x + view->bounds().size.width;
    // Read afresh for each question, so a changed setting counts from the next tap.
    zones.leftTapTurnsToNext = OBUserDefaults::standardUserDefaults()->boolForKey(kLeftTapTurnToNext);
    zones.rightToLeft = isRightToLeft();
    if (_bookView) {
        const GFRect b = _bookView->bounds();
        // From here on the tap is measured in the book view's own coordinates, and turnWidth is
        // applied in those units too.
        zones.bookX = view->convertPoint_toView(location, _bookView.get()).x;
        zones.bookMinX = b.origin.x;
        zones.bookMidX = b.origin.x + b.size.width / 2;
        zones.bookMaxX = b.origin.x + b.size.width;
    } else {
        // Equal values fail all the strict book comparisons, which leaves only the view's edges
        // able to turn.
        zones.bookX = zones.bookMidX = location.x;
    }
    zones.zoomedAboveMinimum = _scrollView && _scrollView->zoomScale() > _scrollView->minimumZoomScale();
    zones.ignoreOppositePage = ignoreOppositePage;
    zones.singlePageMode = _inSinglePageMode;
    zones.pageOffset = pageOffset();
    return zones.action();
}

// --- Actions -------------------------------------------------------------------------------------------------

void C::handlePageChangeTap(UXGestureRecognizer* recognizer) {
    // The flag is cleared when the tap is about to begin, so finding it set means the tap was
    // called off in between.
    if (_cancelPageChangeForPageTurn || !recognizer) return;
    UXView* view = recognizer->view();
    const int64_t action = tapActionForLocation_view_ignoreOppositePage(recognizer->locationInView(view), view, false);
    if (action != TapNone && isZoomedBeyondPage()) {
        // Zoomed past a page, an edge tap first comes back to the page the view mostly shows.
        const GFRect book = _bookView->frame(), shown = _scrollView->bounds();
        // True asks for the left page. With the book's centre at 1500 and the visible centre at
        // 712, the book's left part fills the view, so the left page is chosen. Which edge was
        // tapped plays no part.
        zoom_animated(book.origin.x + book.size.width / 2 > shown.origin.x + shown.size.width / 2, true);
    } else if (action == TapPrevious) {
        turnToPreviousPage();
    } else if (action == TapNext) {
        turnToNextPage();
    }
    // Told even when no zone was hit; only the early return above keeps it quiet.
    tellDelegate(OB_SEL("pageNavigationDidBeginInteracting:"), &FLPageNavigationDelegate::pageNavigationDidBeginInteracting);
}

void C::handleDoubleTap(UXGestureRecognizer* recognizer) {
    if (!recognizer || !_bookView || !_scrollView) return;
    const GFPoint point = recognizer->locationInView(_bookView.get());
    const GFRect b = _bookView->bounds();
    // The halves are those of the book, not of the screen, so the choice holds at any zoom or
    // scroll position. A tap exactly on the middle counts as left.
    const bool leftHalf = point.x <= b.origin.x + b.size.width / 2;
    const GFRect shown = _scrollView->bounds();
    // Taken from the visible area of the scroll view; a square one counts as landscape.
    const bool portrait = shown.size.width < shown.size.height;
    switch (FLPictureBookDoubleTapZoomFor(isZoomedBeyondPage() || _isFreeScale(), supportsSinglePageMode(), portrait,
                                          isZoomedToSinglePage())) {
    case FLPictureBookDoubleTapZoom::TappedPage:
        zoom_animated(leftHalf, true);
        break;
    case FLPictureBookDoubleTapZoom::Spread:
        zoomToSpread(true);
        break;
    case FLPictureBookDoubleTapZoom::IntoPoint: {
        // Each double tap covers a quarter of what remains: from 1 with a maximum of 3 it goes to
        // 1.5, then to 1.875, so it nears the maximum without passing it.
        const GFFloat z = _scrollView->zoomScale();
        zoomToPoint_scale_animated(point, z + (_scrollView->maximumZoomScale() - z) * 0.25, true);
        break;
    }
    }
    tellDelegate(OB_SEL("pageNavigationDidBeginInteracting:"), &FLPageNavigationDelegate::pageNavigationDidBeginInteracting);
}

// Finger curls are cancelled before the flag is looked at, so a tap puts the page back even when
// the controls are not toggled. A curl that runs by itself is left alone.
void C::toggleControls(UXGestureRecognizer*) {
    FLPictureBookCurlState* state = curlState();
    if (state && !state->isAutoCurl()) state->cancelManualCurl();
    if (_manualCurl) pageCurlManager()->cancelManualCurl(_manualCurl.get());
    if (_cancelControlTapForPageTurn) return;
    tellDelegate(OB_SEL("pageNavigationToggleControls:"), &FLPageNavigationDelegate::pageNavigationToggleControls);
}

// Scrolling goes off before the turn so the same drag does not also pan the spread. The mode is
// read after the turn, and in single-page mode scrolling is still off when this returns.
void C::leftSwipe(UXGestureRecognizer*) {
    _scrollView->setScrollEnabled(false);
    turnToNextPage();
    if (!_inSinglePageMode) _scrollView->setScrollEnabled(true);
    tellDelegate(OB_SEL("pageNavigationDidBeginInteracting:"), &FLPageNavigationDelegate::pageNavigationDidBeginInteracting);
}

// Swipe directions are visual: neither the reading direction nor the left-tap setting is
// consulted.
void C::rightSwipe(UXGestureRecognizer*) {
    _scrollView->setScrollEnabled(false);
    turnToPreviousPage();
    if (!_inSinglePageMode) _scrollView->setScrollEnabled(true);
    tellDelegate(OB_SEL("pageNavigationDidBeginInteracting:"), &FLPageNavigationDelegate::pageNavigationDidBeginInteracting);
}

// --- Arbitration -------------------------------------------------------------------------------------------

bool C::gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) {
    // With nothing to judge, the touch is let through.
    if (!recognizer || !touch) return true;
    if (recognizer == _pageChangeTapRecognizer.get() || recognizer == _controlsTapRecognizer.get()) {
        // Buttons and sliders over the page, and a playing video, keep their taps.
        UXView* hit = touch->view();
        // Only the view that was hit is tested, not its ancestors. A touch with no view passes
        // both tests and is received.
        return !(dynamic_cast<UXControl*>(hit) || isKindOfClassNamed(hit, kMediaPlayerVideoView));
    }
    if (recognizer == _doubleTapGestureRecognizer.get()) {
        // Taps in the turning zones never wait to see whether a second tap follows.
        UXView* view = recognizer->view();
        // The opposite page is ignored here, so a double tap on it can still zoom although a
        // single tap there would turn.
        return tapActionForLocation_view_ignoreOppositePage(touch->locationInView(view), view, true) == TapNone;
    }
    return true;
}

bool C::gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) {
    if (!recognizer) return true;
    UXView* view = recognizer->view();
    // A curl state that is not automatic is one led by a finger.
    const bool fingerSpreadCurl = curlState() && !curlState()->isAutoCurl();
    if (recognizer == _pageChangeTapRecognizer.get()) {
        // Cleared before the zone test, so a cancel left from an earlier turn cannot swallow this
        // tap.
        _cancelPageChangeForPageTurn = false;
        // Zoomed past a page, a tap on the other half of the book does not begin; only the edge
        // zones do, and the action then zooms back instead of turning.
        return tapActionForLocation_view_ignoreOppositePage(recognizer->locationInView(view), view, isZoomedBeyondPage()) !=
               TapNone;
    }
    if (recognizer == _doubleTapGestureRecognizer.get()) {
        // Asked again with the recogniser's own location, which need not equal that of the single
        // touch tested earlier.
        if (tapActionForLocation_view_ignoreOppositePage(recognizer->locationInView(view), view, true) != TapNone) return false;
        // No zoom while a curl is on screen.
        return (!_curlContainer || _curlContainer->isHidden()) &&
               (!_singlePageCurlContainer || _singlePageCurlContainer->isHidden());
    }
    if (recognizer == _leftSwipeGestureRecognizer.get()) {
        if (!_scrollView) return false;
        return FLPictureBookLeftSwipeBegins(_scrollView->contentOffset().x, _scrollView->bounds().size.width,
                                            _scrollView->contentSize().width, fingerSpreadCurl, _inSinglePageMode);
    }
    if (recognizer == _rightSwipeGestureRecognizer.get()) {
        // The decision is complete before either curl is cancelled, so the cancelling cannot
        // change the curl inputs it was based on.
        const FLPictureBookRightSwipe swipe = FLPictureBookRightSwipeFor(_scrollView ? _scrollView->contentOffset().x : 0,
                                                                         fingerSpreadCurl, bool(_manualCurl), _inSinglePageMode);
        if (swipe.cancelSpreadCurl) curlState()->cancelManualCurl();
        if (swipe.cancelSinglePageCurl) pageCurlManager()->cancelManualCurl(_manualCurl.get());
        // The turn waits for the cancelled curl to fall back.
        if (swipe.turnAfterCurl) _swipeSelector = OB_SEL("turnToPreviousPage");
        return swipe.begins;
    }
    if (recognizer == _controlsTapRecognizer.get()) {
        _cancelControlTapForPageTurn = false;
        return true;
    }
    // Zoomed past a page, a drag has to move the view, so no curl starts.
    if (recognizer == _manualCurlGestureRecognizer.get()) return !isZoomedBeyondPage();
    return true;
}

bool C::gestureRecognizer_canBePreventedByGestureRecognizer(UXGestureRecognizer* ours, UXGestureRecognizer* other) {
    // Comes first on purpose: the web view's touch handling can prevent any of our recognisers,
    // including the swipes, which refuse everything else below.
    if (isKindOfClassNamed(other, kWebTouchEventsRecognizer)) return true;
    // The page-change tap yields to everything except the web view's long press and its own single
    // tap, so it survives a tap on page content.
    if (ours == _pageChangeTapRecognizer.get())
        return !(FLWebView::gestureRecognizerIsWebViewLongPress(other) || isUXWebBrowserViewTapGestureRecognizer(other));
    if (ours == _controlsTapRecognizer.get()) return true;
    if (ours == _leftSwipeGestureRecognizer.get() || ours == _rightSwipeGestureRecognizer.get()) return false;
    if (ours == _doubleTapGestureRecognizer.get()) return isUXWebBrowserTapAndAHalfRecognizer(other);
    // A press let through at the page edge is a curl: the spread's own pan, which begins with the same drag
    // here, must not take it (the curl turns scrolling off as it starts).
    if (ours == _manualCurlGestureRecognizer.get() && _scrollView && other == _scrollView->panGestureRecognizer()) return false;
    return true;
}

bool C::gestureRecognizer_canPreventGestureRecognizer(UXGestureRecognizer* ours, UXGestureRecognizer* other) {
    // The page's own link taps still reach the page under a controls tap.
    return !(ours == _controlsTapRecognizer.get() && isUXWebBrowserViewTapGestureRecognizer(other));
}

bool C::gestureRecognizerBelongsToWebView(UXGestureRecognizer* recognizer) {
    return recognizer && dynamic_cast<WebDocumentView*>(recognizer->view());
}

// All three conditions are needed: a tap recogniser that someone else added to the document view
// passes the first two and fails on its target or action.
bool C::isUXWebBrowserViewTapGestureRecognizer(UXGestureRecognizer* recognizer) {
    return dynamic_cast<UXTapGestureRecognizer*>(recognizer) && gestureRecognizerBelongsToWebView(recognizer) &&
           _gesture_matchesTarget_andAction(recognizer, obClassOf<WebDocumentView>(), obSel(kWebSingleTapAction));
}

bool C::isUXWebBrowserTapAndAHalfRecognizer(UXGestureRecognizer* recognizer) {
    return isKindOfClassNamed(recognizer, kWebTapAndAHalfRecognizer) && gestureRecognizerBelongsToWebView(recognizer);
}

// Reads the recogniser's target list by selector, and answers false if it does not offer one.
// Target and action must match within the same entry; two halves from different entries do not
// count.
bool C::_gesture_matchesTarget_andAction(UXGestureRecognizer* recognizer, OBClass* targetClass, OBSel action) {
    static const OBSel targets = obSel("_targets");
    if (!recognizer || !targetClass || !obRespondsToSelector(recognizer, targets)) return false;
    for (const OBValue& entry : obSend<OBArray>(recognizer, targets)) {
        const OBValue& target = entry["target"];
        // Subclasses of targetClass match too, while the action is compared by its full name,
        // colon included.
        if (target.isObject() && obIsKindOfClass(target.object().get(), targetClass) &&
            entry["action"].stringValue() == action.name())
            return true;
    }
    return false;
}

// Any pinch counts, whoever it belongs to; the other kinds are known by class name. Null gives
// false.
bool C::isMediaPlayerGestureRecognizer(UXGestureRecognizer* recognizer) {
    if (dynamic_cast<UXPinchGestureRecognizer*>(recognizer)) return true;
    for (std::string_view name : kMediaPlayerRecognizers)
        if (isKindOfClassNamed(recognizer, name)) return true;
    return false;
}

// The strings are the names by which these methods are reached at run time, with one colon for
// each argument, so a renamed or extended method needs its string changed along with it.
void registerPictureBookNavigationGestures(OBRegistry& r) {
    C::obClass(r)
        .exposed("tapActionForLocation:view:ignoreOppositePage:", &C::tapActionForLocation_view_ignoreOppositePage)
        .exposed("handlePageChangeTap:", &C::handlePageChangeTap)
        .exposed("handleDoubleTap:", &C::handleDoubleTap)
        .exposed("toggleControls:", &C::toggleControls)
        .exposed("leftSwipe:", &C::leftSwipe)
        .exposed("rightSwipe:", &C::rightSwipe)
        .exposed("gestureRecognizer:shouldReceiveTouch:", &C::gestureRecognizer_shouldReceiveTouch)
        .exposed("gestureRecognizerShouldBegin:", &C::gestureRecognizerShouldBegin)
        .exposed("gestureRecognizer:canBePreventedByGestureRecognizer:", &C::gestureRecognizer_canBePreventedByGestureRecognizer)
        .exposed("gestureRecognizer:canPreventGestureRecognizer:", &C::gestureRecognizer_canPreventGestureRecognizer)
        .exposed("gestureRecognizerBelongsToWebView:", &C::gestureRecognizerBelongsToWebView)
        .exposed("isUXWebBrowserViewTapGestureRecognizer:", &C::isUXWebBrowserViewTapGestureRecognizer)
        .exposed("isUXWebBrowserTapAndAHalfRecognizer:", &C::isUXWebBrowserTapAndAHalfRecognizer)
        .exposed("_gesture:matchesTarget:andAction:", &C::_gesture_matchesTarget_andAction)
        .exposed("isMediaPlayerGestureRecognizer:", &C::isMediaPlayerGestureRecognizer);
}
