/*
 * Turns touches on the open book into page and chapter turns, which it hands to its delegate. Each
 * touch is first sorted by where it falls: a side zone, the bookmark corner or nowhere. Taps and
 * swipes then ask for a turn at once, while a pan from a side zone drives a page curl that the
 * delegate creates, moves and finishes. The curl lives until manualCurlFinished is called, and
 * until then taps are ignored and further pans are only counted, to be turned afterwards. In all
 * turn calls direction 0 means next and 1 means previous.
 */
#include "FLBookContainerView.h"

#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/reader/shell/controls/FLSwipeGestureRecognizer.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTraitCollection.h"

#include <algorithm>

OB_REGISTERS(FLBookContainerView);

namespace {
// A recognizer of a web view: its view or one of that view's two nearest ancestors is one.
bool belongsToWebView(UXGestureRecognizer* recognizer) {
    // Looked up on the first call and kept for the later ones.
    static OBClass* web = obClassNamed("UXWebView");
    UXView* view = recognizer ? recognizer->view() : nullptr;
    // Three steps: the recognizer's own view, its parent and its grandparent. The walk ends early
    // where the tree does.
    for (int i = 0; view && i < 3; ++i, view = view->superview())
        if (web && obIsKindOfClass(view, web)) return true;
    return false;
}
// A control, or a view whose grandparent is a table: the touch is theirs.
bool isControlOrTableRow(UXView* touched) {
    static OBClass* table = obClassNamed("UXTableView");
    // Null when the view has fewer than two ancestors, and then only the control test counts.
    UXView* grand = touched && touched->superview() ? touched->superview()->superview() : nullptr;
    return dynamic_cast<UXControl*>(touched) || (grand && table && obIsKindOfClass(grand, table));
}
}  // namespace

void FLBookContainerView::impl_initWithFrame(GFRect frame) {
    // The base initialiser runs first, so the recognizers are added to a view that is ready for
    // them.
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    commonInit();
}

void FLBookContainerView::commonInit() {
    // Both the initialiser and a call by name can get here; the flag keeps a second set of
    // recognizers from being added.
    if (_internalGestureRecognizersSet) return;
    // Touches are not cancelled in the view, so the content below still gets them when one of
    // these recognizers fires. With this view as delegate, the gesture rules further down apply to
    // each of them.
    auto own = [&](UXGestureRecognizer* recognizer) {
        recognizer->setDelegate(this);
        recognizer->setCancelsTouchesInView(false);
        addGestureRecognizer(recognizer);
    };
    // Both taps share one action, and tapGesture tells them apart by pointer.
    _leftTapRecognizer = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, OB_SEL("tapGesture:"));
    _rightTapRecognizer = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, OB_SEL("tapGesture:"));
    own(_leftTapRecognizer.get());
    own(_rightTapRecognizer.get());
    _manualCurlRecognizer =
        UXGestureRecognizer::makeWithTarget_action<FLPanGestureRecognizer>(this, OB_SEL("manualCurlGesture:"));
    own(_manualCurlRecognizer.get());
    // Called again with the stored value, because a spine location set before the curl recognizer
    // existed could not reach its thresholds.
    setSpineLocation(_spineLocation);
    auto swipe = [&](Ref<FLSwipeGestureRecognizer>& slot, uint64_t direction, uint64_t touches, const char* action) {
        slot = UXGestureRecognizer::makeWithTarget_action<FLSwipeGestureRecognizer>(this, obSel(action));
        slot->setDirection(direction);
        slot->setNumberOfTouchesRequired(touches);
        own(slot.get());
    };
    // A swipe to the right goes back and one to the left goes on. One finger turns a page, three
    // fingers a chapter.
    swipe(_previousPageSwipeRecognizer, UXSwipeGestureRecognizerDirectionRight, 1, "leftPageGesture:");
    swipe(_nextPageSwipeRecognizer, UXSwipeGestureRecognizerDirectionLeft, 1, "rightPageGesture:");
    swipe(_previousChapterSwipeRecognizer, UXSwipeGestureRecognizerDirectionRight, 3, "leftChapterGesture:");
    swipe(_nextChapterSwipeRecognizer, UXSwipeGestureRecognizerDirectionLeft, 3, "rightChapterGesture:");
    // Set last: until then externalGestureRecognizerCount answers 0, so a half-built set is not
    // taken for somebody else's recognizers.
    _internalGestureRecognizersSet = true;
    setExclusiveTouch(true);
}

void FLBookContainerView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    // Our toolkit lays a controller's views out after its view, so the delegate need not hear of it.
}

std::vector<Ref<UXGestureRecognizer>> FLBookContainerView::ownGestureRecognizers() const {
    std::vector<Ref<UXGestureRecognizer>> own;
    // Recognizers not made yet are left out, so the list is shorter during setup.
    for (UXGestureRecognizer* r : {static_cast<UXGestureRecognizer*>(_leftTapRecognizer.get()),
                                   static_cast<UXGestureRecognizer*>(_rightTapRecognizer.get()),
                                   static_cast<UXGestureRecognizer*>(_manualCurlRecognizer.get()),
                                   static_cast<UXGestureRecognizer*>(_previousPageSwipeRecognizer.get()),
                                   static_cast<UXGestureRecognizer*>(_nextPageSwipeRecognizer.get()),
                                   static_cast<UXGestureRecognizer*>(_previousChapterSwipeRecognizer.get()),
                                   static_cast<UXGestureRecognizer*>(_nextChapterSwipeRecognizer.get())})
        if (r) own.emplace_back(r);
    return own;
}

bool FLBookContainerView::isOwn(UXGestureRecognizer* recognizer) const {
    const auto own = ownGestureRecognizers();
    return std::any_of(own.begin(), own.end(), [&](const Ref<UXGestureRecognizer>& r) { return r.get() == recognizer; });
}

// True for the curl's pan as well, since it asks for any of the view's own recognizers.
bool FLBookContainerView::isTapOrSwipe(UXGestureRecognizer* recognizer) const { return isOwn(recognizer); }

// Counts the recognizers others have put on this view. Anything above 0 makes the view's own ones
// refuse their touches.
uint64_t FLBookContainerView::externalGestureRecognizerCount() const {
    if (!_internalGestureRecognizersSet) return 0;
    uint64_t count = 0;
    for (const Ref<UXGestureRecognizer>& r : gestureRecognizers())
        if (!isOwn(r.get())) ++count;
    return count;
}

bool FLBookContainerView::isPhone() const {
    // Any idiom other than the pad counts as a phone.
    return traitCollection()->userInterfaceIdiom() != UXUserInterfaceIdiomPad;
}

bool FLBookContainerView::isLandscape() const {
    const GFSize size = bounds().size;
    // A square view counts as portrait.
    return size.width > size.height;
}

FLBookContainerView::Zones FLBookContainerView::zones() const {
    // A phone uses the same measures in both orientations; the pad has a set for each.
    if (isPhone()) return {80, 44, 80};
    return isLandscape() ? Zones{30, 50, 82} : Zones{70, 70, 110};
}

// The order of the tests decides where areas overlap: the bookmark corner comes first, then the
// dead band along the top, then right, then left. With a zone of 80 in a view 320 wide and a point
// below the band, x under 80 is left, x over 240 is right, and 80 to 240 is none.
int64_t FLBookContainerView::_tapLocationForTouchLocation(GFPoint p) const {
    const GFRect b = bounds();
    auto d = target();
    // Without a delegate the size is 0 and there is no bookmark corner.
    const double h = d ? d->bookmarkHotspotDimensionForBookContainerView(const_cast<FLBookContainerView*>(this)) : 0;
    const double maxX = b.origin.x + b.size.width;
    if (h > 0 && p.x >= maxX - h && p.x <= maxX && p.y >= b.origin.y && p.y <= b.origin.y + h) return ZoneBookmark;
    const Zones z = zones();
    // The band is dead only between the insets, so a touch near either upper corner can still
    // count as a side touch.
    if (p.y < b.origin.y + z.band && p.x > b.origin.x + z.inset && p.x < maxX - z.inset) return ZoneNone;
    // Right is tested before left, so in a view narrower than two zones the shared strip belongs
    // to the right.
    if (p.x > maxX - z.zone) return ZoneRight;
    if (p.x < b.origin.x + z.zone) return ZoneLeft;
    return ZoneNone;
}

// Applies to phones and to points inside some zone. In portrait x 60 lies in the area and x 10
// does not; gestureRecognizerShouldBegin holds back taps that do.
bool FLBookContainerView::_tapLocationIsInTextOverlapArea(GFPoint p) const {
    if (!isPhone() || _tapLocationForTouchLocation(p) == ZoneNone) return false;
    return isLandscape() ? p.x > 20 && p.x < 450 : p.x > 30 && p.x < 290;
}

// True within a circle around either bottom corner. Squared distances are compared, which saves
// the root, and a point exactly on the circle is not ignored.
bool FLBookContainerView::_shouldIgnoreNavigationTouch(GFPoint p) const {
    const GFRect b = bounds();
    const double bottom = b.origin.y + b.size.height;
    auto near = [&](double x) {
        const double dx = p.x - x, dy = p.y - bottom;
        return dx * dx + dy * dy < cornerRadius * cornerRadius;
    };
    return near(b.origin.x) || near(b.origin.x + b.size.width);
}

// Answers whether the click was used, so the caller can do something else with it on false. A side
// zone asks the delegate for leave first and reports the click as unused when that is refused.
bool FLBookContainerView::unhandledClickAtPoint(GFPoint point) {
    auto d = target();
    if (!d) return false;
    switch (_tapLocationForTouchLocation(point)) {
        case ZoneBookmark: d->bookContainerView_tapToTurnPages(this, 0); return true;
        case ZoneLeft:
            if (!d->bookContainerViewShouldTurnPage(this)) return false;
            d->bookContainerView_tapToTurnPages(this, 1);
            return true;
        case ZoneRight:
            if (!d->bookContainerViewShouldTurnPage(this)) return false;
            d->bookContainerView_tapToTurnPages(this, 0);
            return true;
        default: return false;
    }
}

void FLBookContainerView::tapGesture(UXGestureRecognizer* recognizer) {
    // While a curl is alive it alone decides about the page.
    if (!recognizer || _manualCurl) return;
    // The result is also the index into _tapStart: 0 for left, 1 for right.
    const int side = recognizer == _leftTapRecognizer.get() ? 0 : recognizer == _rightTapRecognizer.get() ? 1 : -1;
    if (side < 0) return;
    const double start = _tapStart[size_t(side)];
    // Cleared before the time is judged, so one recorded touch can lead to one turn at most.
    _tapStart[size_t(side)] = -1;
    // Below zero means that no touch was recorded for this side. A finger that rested longer than
    // slowTapSeconds was a press, not a tap.
    if (start < 0 || OBClock::shared().now() - start > slowTapSeconds) return;
    unhandledClickAtPoint(recognizer->locationInView(this));
}

// Answers whether the swipe may turn right now. A swipe made while a pan is tracked is either
// noted for the end of that pan or dropped, and the answer is false both times.
bool FLBookContainerView::shouldHandleSwipeGesture(UXGestureRecognizer* recognizer) {
    auto d = target();
    if (!recognizer || !d) return false;
    if (_trackingManualCurl) {
        // A swipe before the curl has begun turns once the pan ends; with a curl, the curl turns.
        if (!_manualCurl) {
            _swipeBeforeManualCurl = true;
            // Noted for manualCurlGesture, which reads it when the pan ends. If several swipes
            // come in, the last one counts.
            _swipeDirection = recognizer == _nextPageSwipeRecognizer.get() || recognizer == _nextChapterSwipeRecognizer.get() ? 0 : 1;
            _chapterTurn = recognizer == _previousChapterSwipeRecognizer.get() || recognizer == _nextChapterSwipeRecognizer.get();
        }
        return false;
    }
    // A one-finger swipe from a turn zone is the tap's and the curl's.
    if (recognizer->numberOfTouches() <= 1 && _tapLocationForTouchLocation(recognizer->locationInView(this)) != ZoneNone &&
        (recognizer == _previousPageSwipeRecognizer.get() || recognizer == _nextPageSwipeRecognizer.get()))
        return false;
    // The delegate has the last word on swipes that pass the tests above.
    return d->bookContainerViewShouldTurnPage(this);
}

// Shared by the four swipe actions, which differ only in unit and direction.
void FLBookContainerView::swipeTurn(UXGestureRecognizer* r, bool chapter, int64_t direction) {
    if (!shouldHandleSwipeGesture(r)) return;
    auto d = target();
    if (!d) return;
    if (chapter) d->bookContainerView_turnChapter(this, direction);
    else d->bookContainerView_turnPages(this, direction);
}

void FLBookContainerView::setSpineLocation(int64_t spine) {
    _spineLocation = spine;
    if (!_manualCurlRecognizer) return;
    // Spine 2 gives 20 on both sides, spine 3 gives 20 left and 100 right, and any other value 100
    // left and 20 right.
    const GFFloat left = spine == 2 || spine == 3 ? 20 : 100, right = spine == 3 ? 100 : 20;
    _manualCurlRecognizer->setLeftSideMovementThreshold(left);
    _manualCurlRecognizer->setRightSideMovementThreshold(right);
}

void FLBookContainerView::killCurl() {
    if (!_manualCurl) return;
    // Cleared first, so that if cancelling the recognizer below brings manualCurlGesture in again,
    // it finds no tracked curl and does not cancel a second time.
    _trackingManualCurl = false;
    // Keeps the curl alive through the call, since the delegate may answer with
    // manualCurlFinished, which drops the member.
    Ref<FLPageCurl> curl = _manualCurl;
    if (auto d = target()) d->bookContainerView_cancelManualCurl(this, curl.get());
    _manualCurlRecognizer->cancelRecognizing();
}

// The delegate's side has to call this when a curl has run out, whether finished or cancelled;
// otherwise taps stay ignored and waiting page turns are never made. The state is reset before the
// waiting turns, so the delegate sees a view that is free again.
void FLBookContainerView::manualCurlFinished(FLPageCurl*) {
    _finishingManualCurl = false;
    _trackingManualCurl = false;
    _manualCurl = nullptr;
    _turnPendingPagesAfterFinishing();
}

void FLBookContainerView::_turnPendingPagesAfterFinishing() {
    const int64_t pending = _pagesToTurnAfterFinishing;
    // Taken and zeroed before the delegate is called, so a call back into this method does not
    // turn the same pages twice.
    _pagesToTurnAfterFinishing = 0;
    auto d = target();
    if (!d) return;
    // The sign is the direction. Two pans from the right and one from the left add up to 1, so one
    // page is turned forward; -2 turns two pages back.
    for (int64_t i = 0; i < std::abs(pending); ++i) d->bookContainerView_turnPages(this, pending < 0 ? 1 : 0);
}

// Runs the curl from the pan's states: begin picks the side and asks for a curl, changes move it,
// and the end either completes it, takes it back, or carries out a turn that was put off.
void FLBookContainerView::manualCurlGesture(UXGestureRecognizer* recognizer) {
    auto* pan = dynamic_cast<FLPanGestureRecognizer*>(recognizer);
    auto d = target();
    if (!pan || !d) return;
    switch (pan->state()) {
        case UXGestureRecognizerStateBegan: {
            if (!d->bookContainerViewShouldBeginManualCurl(this)) return;
            // The page is still settling from the last curl, so this pan gets none of its own; its
            // end adds one page to the waiting count.
            if (_finishingManualCurl) {
                _startedWhilePreviousFinishing = true;
                return;
            }
            _startPoint = _lastPoint = pan->startLocationInView(this);
            // Judged by where the finger came down, because it may have left the zone by the time
            // the pan is recognized.
            _startZone = _tapLocationForTouchLocation(_startPoint);
            _trackingManualCurl = _startZone == ZoneLeft || _startZone == ZoneRight;
            if (!_trackingManualCurl) return;
            const GFPoint moved = pan->translationInView(this);
            if (moved.x == _lastPoint.x && moved.y == _lastPoint.y) return;
            _lastPoint = moved;
            if (_manualCurl) return;
            // The curl starts just outside the page's edge on the side the finger took.
            const bool right = _startZone == ZoneRight;
            // In a view 320 wide this is x 340 on the right and x -20 on the left, at the height
            // of the finger.
            const GFPoint edge{right ? bounds().size.width + 20 : -20, _startPoint.y};
            _manualCurl = d->bookContainerView_beginManualCurl_atLocation(this, right, edge);
            // The curl will turn the page, so a swipe noted earlier is forgotten. If the delegate
            // gives no curl, the swipe stays and turns at the end.
            if (_manualCurl) _swipeBeforeManualCurl = false;
            return;
        }
        case UXGestureRecognizerStateChanged:
            // Once the curl is finishing, the finger no longer moves it.
            if (!_finishingManualCurl && _manualCurl)
                d->bookContainerView_updateManualCurl_toLocation(this, _manualCurl.get(), pan->locationInView(this));
            return;
        case UXGestureRecognizerStateEnded:
        case UXGestureRecognizerStateCancelled:
        case UXGestureRecognizerStateFailed: break;
        // Only the three end states go on from here.
        default: return;
    }
    const bool ended = pan->state() == UXGestureRecognizerStateEnded;
    // Comes before the curl's own handling, since in this case there is no curl to finish. The
    // turn is made if the pan ended properly and dropped if it was cancelled or failed.
    if (_swipeBeforeManualCurl) {
        _swipeBeforeManualCurl = false;
        _trackingManualCurl = false;
        if (ended) _chapterTurn ? d->bookContainerView_turnChapter(this, _swipeDirection) : d->bookContainerView_turnPages(this, _swipeDirection);
        return;
    }
    if (_startedWhilePreviousFinishing) {
        _startedWhilePreviousFinishing = false;
        _pagesToTurnAfterFinishing += _tapLocationForTouchLocation(pan->startLocationInView(this)) == ZoneRight ? 1 : -1;
        // If the earlier curl is already done, nobody else will turn the waiting pages, so it
        // happens here; otherwise manualCurlFinished does it.
        if (!_finishingManualCurl) _turnPendingPagesAfterFinishing();
        return;
    }
    // The pan began outside the side zones, the delegate gave no curl, or killCurl has already
    // dealt with it.
    if (!_trackingManualCurl || !_manualCurl) {
        _trackingManualCurl = false;
        return;
    }
    const GFPoint p = pan->locationInView(this), v = pan->velocityInView(this);
    const double w = bounds().size.width;
    // Enough speed or enough distance settles it. In a view 320 wide, a curl from the right turns
    // when let go at x 150, past the middle, or at x 200 with a sideways speed of -350; at x 200
    // with -100 this test is not met.
    const bool decided = (_startZone == ZoneLeft && v.x > 300) || (_startZone == ZoneRight && v.x < -300) ||
                         (_startZone == ZoneRight && p.x < w / 2) || (_startZone == ZoneLeft && p.x > w / 2);
    // A quick downward stroke that stays in its starting zone also turns the page.
    const bool flick = v.y > 300 && _tapLocationForTouchLocation(p) == _startZone;
    // Set before the delegate is called, because it may report the curl finished during the call;
    // set afterwards, the flag would stay on with nothing left to clear it.
    _finishingManualCurl = true;
    // Held here for the same reason as in killCurl.
    Ref<FLPageCurl> curl = _manualCurl;
    if (ended && (decided || flick)) d->bookContainerView_finishManualCurl(this, curl.get());
    else d->bookContainerView_cancelManualCurl(this, curl.get());
}

// The action names speak of the side the page comes from: left passes 1, the previous page, and
// right passes 0, the next.
void FLBookContainerView::leftPageGesture(UXGestureRecognizer* r) { swipeTurn(r, false, 1); }
void FLBookContainerView::rightPageGesture(UXGestureRecognizer* r) { swipeTurn(r, false, 0); }
void FLBookContainerView::leftChapterGesture(UXGestureRecognizer* r) { swipeTurn(r, true, 1); }
void FLBookContainerView::rightChapterGesture(UXGestureRecognizer* r) { swipeTurn(r, true, 0); }

bool FLBookContainerView::gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) {
    // Recognizers of others are not held back by the rules below.
    if (!isOwn(recognizer)) return true;
    const GFPoint p = touch ? touch->locationInView(this) : GFPointZero;
    // One foreign recognizer on this view is enough to silence all of its own, and so is a touch
    // at a bottom corner.
    if (externalGestureRecognizerCount() > 0 || _shouldIgnoreNavigationTouch(p)) return false;
    UXView* touched = touch ? touch->view() : nullptr;
    const bool isTap = recognizer == _leftTapRecognizer.get() || recognizer == _rightTapRecognizer.get();
    // The bookmark corner is let through here as well, but manualCurlGesture tracks a pan only
    // from the left or right zone.
    if (recognizer == _manualCurlRecognizer.get()) return !isControlOrTableRow(touched) && _tapLocationForTouchLocation(p) != ZoneNone;
    if (isTap) {
        if (isControlOrTableRow(touched)) return false;
        // The bookmark corner's taps are the reader's own.
        const bool left = recognizer == _leftTapRecognizer.get();
        if (_tapLocationForTouchLocation(p) != (left ? ZoneLeft : ZoneRight)) return false;
        // The start time that tapGesture measures from. It is recorded only for a touch that is
        // accepted, under the index of its side.
        _tapStart[left ? 0 : 1] = OBClock::shared().now();
        return true;
    }
    // Swipes leave the chrome's buttons, sliders and the scrubber alone.
    return !(dynamic_cast<FLToolbarButton*>(touched) || dynamic_cast<UXSlider*>(touched) ||
             dynamic_cast<FLScrubberControl*>(touched));
}

// Taps are checked again at their present position, which may differ from where the touch was
// accepted; swipes and the curl may always begin.
bool FLBookContainerView::gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) {
    if (recognizer != _leftTapRecognizer.get() && recognizer != _rightTapRecognizer.get()) return true;
    const GFPoint p = recognizer->locationInView(this);
    return _tapLocationForTouchLocation(p) != ZoneNone && !_tapLocationIsInTextOverlapArea(p);
}

bool FLBookContainerView::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(UXGestureRecognizer* g,
                                                                                               UXGestureRecognizer* o) {
    const bool oIsTap = dynamic_cast<UXTapGestureRecognizer*>(o) != nullptr;
    // Tested before the rule for own pairs, so the left and right taps do not run together either,
    // and nothing here runs alongside a web view's gesture.
    if (isTapOrSwipe(g) && (oIsTap || belongsToWebView(o))) return false;
    // Two of the view's own may run together unless the other is a tap. That lets a swipe be seen
    // during a pan, which shouldHandleSwipeGesture counts on.
    if (isOwn(o)) return isOwn(g);
    // With an outside recognizer that is neither a tap nor a web view's, sharing ends while a curl
    // is tracked.
    return !_trackingManualCurl;
}

bool FLBookContainerView::gestureRecognizer_shouldRequireFailureOfGestureRecognizer(UXGestureRecognizer* g,
                                                                                    UXGestureRecognizer* o) {
    if (!isTapOrSwipe(g)) return false;
    // The web view's gestures go first, so a touch that the page uses does not also turn it. For
    // other recognizers the delegate decides.
    if (belongsToWebView(o)) return true;
    auto d = target();
    return d && d->bookContainerView_pageTurnShouldRequireFailureOf(this, o);
}

void FLBookContainerView::obRegister(OBRegistry& r) {
    using C = FLBookContainerView;
    // The action names that commonInit gives to the recognizers are looked up among these, so a
    // selector renamed in one place has to be renamed in the other.
    r.def<C, UXView>("FLBookContainerView")
        .adopts("UXGestureRecognizerDelegate")
        .ivar("_manualCurlRecognizer", &C::_manualCurlRecognizer)
        .ivar("_manualCurl", &C::_manualCurl)
        .ivar("_trackingManualCurl", &C::_trackingManualCurl)
        .ivar("_finishingManualCurl", &C::_finishingManualCurl)
        .ivar("_pagesToTurnAfterFinishing", &C::_pagesToTurnAfterFinishing)
        .exposed("inManualCurl", &C::inManualCurl)
        .exposed("killCurl", &C::killCurl)
        .exposed("manualCurlFinished:", &C::manualCurlFinished)
        .exposed("manualCurlGesture:", &C::manualCurlGesture)
        .exposed("_turnPendingPagesAfterFinishing", &C::_turnPendingPagesAfterFinishing)
        .ivar("_leftTapRecognizer", &C::_leftTapRecognizer)
        .ivar("_rightTapRecognizer", &C::_rightTapRecognizer)
        .ivar("_previousPageSwipeRecognizer", &C::_previousPageSwipeRecognizer)
        .ivar("_nextPageSwipeRecognizer", &C::_nextPageSwipeRecognizer)
        .ivar("_previousChapterSwipeRecognizer", &C::_previousChapterSwipeRecognizer)
        .ivar("_nextChapterSwipeRecognizer", &C::_nextChapterSwipeRecognizer)
        .ivar("_internalGestureRecognizersSet", &C::_internalGestureRecognizersSet)
        .ivar("_spineLocation", &C::_spineLocation)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .exposed("_commonInit", &C::commonInit)
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("spineLocation", &C::spineLocation, &C::setSpineLocation)
        .exposed("internalGestureRecognizersSet", &C::internalGestureRecognizersSet)
        .exposed("externalGestureRecognizerCount", &C::externalGestureRecognizerCount)
        .exposed("_tapLocationForTouchLocation:", &C::_tapLocationForTouchLocation)
        .exposed("_tapLocationIsInTextOverlapArea:", &C::_tapLocationIsInTextOverlapArea)
        .exposed("_shouldIgnoreNavigationTouch:", &C::_shouldIgnoreNavigationTouch)
        .exposed("unhandledClickAtPoint:", &C::unhandledClickAtPoint)
        .exposed("tapGesture:", &C::tapGesture)
        .exposed("leftPageGesture:", &C::leftPageGesture)
        .exposed("rightPageGesture:", &C::rightPageGesture)
        .exposed("leftChapterGesture:", &C::leftChapterGesture)
        .exposed("rightChapterGesture:", &C::rightChapterGesture)
        .exposed("shouldHandleSwipeGesture:", &C::shouldHandleSwipeGesture)
        .exposed("gestureRecognizer:shouldReceiveTouch:", &C::gestureRecognizer_shouldReceiveTouch)
        .exposed("gestureRecognizerShouldBegin:", &C::gestureRecognizerShouldBegin)
        .exposed("gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:",
                 &C::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer)
        .exposed("gestureRecognizer:shouldRequireFailureOfGestureRecognizer:",
                 &C::gestureRecognizer_shouldRequireFailureOfGestureRecognizer);
}
