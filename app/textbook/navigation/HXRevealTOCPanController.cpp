/*
 * Drives one pull through a fixed cycle: a direction check, a start that records where the page is
 * and where it should land, a location for each movement, a decision at release, and a clean-up.
 * The start and target locations set at the beginning are what the later steps measure against, so
 * the begin call must come first and the end call last. One shrink amount, worked out from the
 * vertical travel between those two locations, sets the page's scale, is reported to the delegate
 * and feeds the release decision. Delegate and canvas are weak references, looked up again at each
 * use.
 */
#include "HXRevealTOCPanController.h"

#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/layout/HXPageLayout.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDContentPathAnimation.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDRootLayout.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXRevealTOCPanController);
OB_REGISTERS_FN(obRegisterHXRevealTOCDelegateProtocol);

namespace {

bool isFinite(GFPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }
// A null location counts as not finite, so callers need no separate null check.
bool isFinite(const RVDContentLocation* l) { return l && isFinite(l->unscaledPoint()) && std::isfinite(l->viewScale()); }

// The page under an unscaled point: the page of the rep hit there (its layout's own, or the nearest above it),
// else the page whose frame holds the point, for blank space inside a page that no rep claims when the page
// is not a top-level rep (the paginated chapter's pages are in its section's rep).
HXPageLayout* pageLayoutAtPoint(HXInteractiveCanvasController* icc, GFPoint point) {
    RVDRep* rep = icc->hitRep_allowsAllReps(point, true);
    for (RVDAbstractLayout* layout = rep ? rep->layout() : nullptr; layout; layout = layout->parent())
        if (auto* page = dynamic_cast<HXPageLayout*>(layout)) return page;
    RVDLayoutController* layouts = icc->canvas() ? icc->canvas()->layoutController() : nullptr;
    RVDAbstractLayout* root = layouts ? layouts->rootLayout() : nullptr;
    HXPageLayout* found = nullptr;
    if (root)
        root->visitSubtree([&](RVDAbstractLayout* layout) {
            auto* page = dynamic_cast<HXPageLayout*>(layout);
            // The frame is in root coordinates, the same unscaled space as the point. The !found
            // test keeps the first page that matches if several frames contain it.
            if (page && !found && GFRectContainsPoint(page->frameInRoot(), point)) found = page;
            return !page && !found;
        });
    return found;
}

}  // namespace

void obRegisterHXRevealTOCDelegateProtocol(OBRegistry& r) { HXRevealTOCDelegate::obRegisterProtocol(r); }

// Repeats the names and signatures of the virtuals in HXRevealTOCDelegate, so a change to one of
// them has to be made in both places.
void HXRevealTOCDelegate::obRegisterProtocol(OBRegistry& r) {
    r.protocol("HXRevealTOCDelegate")
        .required<bool()>("canRevealTOC")
        .required<void()>("willRevealTOC")
        .required<UXView*()>("unmovingViewForRevealingTOC")
        .required<GFRect()>("pageTargetRectForRevealingTOC")
        .required<void(double)>("revealTOCByAmount:")
        .required<void(bool, double)>("revealTOCAnimated:duration:")
        .required<void(bool, double)>("unrevealTOCAnimated:duration:")
        .required<void()>("didRevealTOC")
        .required<void()>("endRevealTOC");
}

// Goes through the same initializer that is registered under its selector, so an object made here
// and one made by name and then initialized end up in the same state.
Ref<HXRevealTOCPanController> HXRevealTOCPanController::makeWithDelegate_interactiveCanvasController(OBObject* delegate,
                                                                                                   HXInteractiveCanvasController* icc) {
    Ref<HXRevealTOCPanController> made = make();
    made->initWithDelegate_interactiveCanvasController(delegate, icc);
    return made;
}

void HXRevealTOCPanController::initWithDelegate_interactiveCanvasController(OBObject* delegate, OBObject* icc) {
    setDelegate(delegate);
    _icc = Weak<HXInteractiveCanvasController>(dynamic_cast<HXInteractiveCanvasController*>(icc));
}

// A reference still set here means a pan began and guidedPanDidEnd, which clears all three, did
// not follow.
HXRevealTOCPanController::~HXRevealTOCPanController() {
    if (_pageLayout || _startContentLocation || _targetContentLocation)
        RVU_ASSERT_FAILURE("-[HXRevealTOCPanController dealloc]", "these should have been released when the pan ended");
}

HXInteractiveCanvasController* HXRevealTOCPanController::icc() const { return _icc.lock().get(); }

template <class F>
void HXRevealTOCPanController::p_tellDelegate(F&& f) const {
    // The strong reference keeps the delegate alive while f runs. If the delegate is gone or does
    // not implement the protocol, f is skipped, so callers that want an answer set a default
    // first: no permission to reveal, a null thumbnail.
    Ref<OBObject> held = _delegate.lock();
    if (auto* d = dynamic_cast<HXRevealTOCDelegate*>(held.get())) f(*d);
}

bool HXRevealTOCPanController::wantsToHandlePanInDirection(GFPoint direction) const {
    bool can = false;
    p_tellDelegate([&](HXRevealTOCDelegate& d) { can = d.canRevealTOC(); });
    // Only the vertical part is compared, with y growing downwards, and the bound is strict: (0.3,
    // 0.95) is taken, while (0.8, 0.6) and anything upward are refused.
    return can && direction.y > kDownwardDirection;
}

// The visible centre at the target scale that puts the page's centre on the thumbnail's centre, or none when
// the page has no width on screen (nothing to shrink into the thumbnail) or the thumbnail is not known.
Ref<RVDContentLocation> HXRevealTOCPanController::p_targetLocationForPage(HXPageLayout* page) const {
    HXInteractiveCanvasController* canvas = icc();
    if (!canvas || !page) return nullptr;
    GFRect thumbnail = GFRectNull;
    UXView* unmoving = nullptr;
    p_tellDelegate([&](HXRevealTOCDelegate& d) {
        thumbnail = d.pageTargetRectForRevealingTOC();
        unmoving = d.unmovingViewForRevealingTOC();
    });
    const GFRect frame = page->frameInRoot();
    const double onScreen = canvas->convertUnscaledToBoundsRect(frame).size.width;
    // Written as !(x > 0) so that NaN is refused along with zero and negative widths; the width on
    // screen is a divisor just below.
    if (!(onScreen > 0) || !std::isfinite(onScreen) || GFRectIsNull(thumbnail) || !(thumbnail.size.width > 0) ||
        !std::isfinite(thumbnail.size.width))
        return nullptr;
    // Scales by width alone; the thumbnail's height plays no part. A page 300 points wide on
    // screen at scale 0.5, with a thumbnail 60 wide, gives 0.5 * 60 / 300 = 0.1.
    const double scale = canvas->viewScale() * thumbnail.size.width / onScreen;
    RVDScrollView* scroll = canvas->scrollView();
    if (!std::isfinite(scale) || scale <= 0 || !scroll) return nullptr;
    // Where the thumbnail's centre is within the visible area.
    const GFPoint mid{GFRectGetMidX(thumbnail), GFRectGetMidY(thumbnail)};
    // Without an unmoving view the thumbnail's centre is taken to be in the scroll view's
    // coordinates already.
    const GFPoint inScroll = unmoving ? unmoving->convertPoint_toView(mid, scroll) : mid;
    const GFRect visible = scroll->bounds();
    // A scroll view's bounds origin moves as it scrolls, so it is subtracted to leave a distance
    // from the middle of what is visible. In a 400 by 700 area with its origin at zero, a
    // thumbnail centred on (180, 601) is (-20, 251) off centre.
    const GFPoint offCentre{inScroll.x - GFRectGetMinX(visible) - visible.size.width / 2,
                            inScroll.y - GFRectGetMinY(visible) - visible.size.height / 2};
    if (!isFinite(offCentre)) return nullptr;
    // Dividing by the target scale turns that distance into unscaled units. At scale 0.1, 251
    // points below the middle puts the visible centre 2510 units above the page's centre, which
    // makes the page appear that far down the screen.
    return RVDContentLocation::contentLocationWithUnscaledPoint_viewScale(
        {GFRectGetMidX(frame) - offCentre.x / scale, GFRectGetMidY(frame) - offCentre.y / scale}, GFFloat(scale));
}

void HXRevealTOCPanController::guidedPanWillBeginAtPoint_withCenterPoint(GFPoint, GFPoint centerPoint) {
    p_tellDelegate([](HXRevealTOCDelegate& d) { d.willRevealTOC(); });
    HXInteractiveCanvasController* canvas = icc();
    _pageLayout = Ref<HXPageLayout>(canvas ? pageLayoutAtPoint(canvas, centerPoint) : nullptr);
    if (!_pageLayout)
        RVU_ASSERT_FAILURE("-[HXRevealTOCPanController guidedPanWillBeginAtPoint:withCenterPoint:]", "invalid nil value for '%s'",
                           std::string("_pageLayout"));
    // A target left over here means the previous pan was not closed by guidedPanDidEnd.
    if (_targetContentLocation)
        RVU_ASSERT_FAILURE("-[HXRevealTOCPanController guidedPanWillBeginAtPoint:withCenterPoint:]", "expected nil value for '%s'",
                           std::string("_targetContentLocation"));
    // Without a page to shrink there is no target: the pan springs back and the contents stay hidden.
    _targetContentLocation = p_targetLocationForPage(_pageLayout.get());
    _startContentLocation = RVDContentLocation::contentLocationWithUnscaledPoint_viewScale(centerPoint, canvas ? canvas->viewScale() : 1);
}

// The visible centre moves against the finger so that the content follows it: 50 points down at
// scale 0.5 moves the centre up by 100 units. The start scale is used throughout, even while the
// page shrinks, so equal finger travel gives equal steps.
Ref<RVDContentLocation> HXRevealTOCPanController::p_contentLocationForMovement(GFPoint movement) const {
    if (!_startContentLocation) return nullptr;
    const GFPoint start = _startContentLocation->unscaledPoint();
    const GFFloat scale = _startContentLocation->viewScale();
    return RVDContentLocation::contentLocationWithUnscaledPoint_viewScale({start.x - movement.x / scale, start.y - movement.y / scale},
                                                                         scale);
}

double HXRevealTOCPanController::p_shrinkAmountForMovement(GFPoint movement) const {
    if (!_startContentLocation || !_targetContentLocation) return 0;
    const double startY = _startContentLocation->unscaledPoint().y;
    const double total = startY - _targetContentLocation->unscaledPoint().y;
    // When the target centre is not above the start, pulling down brings the page no nearer to the
    // thumbnail, so nothing shrinks; this also avoids dividing by zero.
    if (!(total > 0)) return 0;
    Ref<RVDContentLocation> moved = p_contentLocationForMovement(movement);
    const double movedY = moved ? moved->unscaledPoint().y : startY;
    // With the start at y 1000 and the target at 600, a centre moved to 800 gives 200 / 400 = 0.5.
    // Sideways movement has no effect, upward movement gives 0, and travel past the target stays
    // at 1.
    return movedY < startY ? std::min((startY - movedY) / total, 1.0) : 0;
}

Ref<RVDContentLocation> HXRevealTOCPanController::contentLocationForMovement_velocity_placement_currentLocation(
    GFPoint movement, GFPoint velocity, int32_t* placement, RVDContentLocation*) {
    // Returns before the delegate is told, so a bad movement leaves its last amount standing.
    if (!isFinite(movement) || !isFinite(velocity)) return nullptr;
    Ref<RVDContentLocation> moved = p_contentLocationForMovement(movement);
    if (!moved) return nullptr;
    const double amount = p_shrinkAmountForMovement(movement);
    // A nonzero amount implies that both locations exist, so they can be dereferenced here. From
    // scale 0.5 towards 0.1, an amount of 0.25 gives 0.4.
    if (amount != 0) {
        const double start = _startContentLocation->viewScale(), target = _targetContentLocation->viewScale();
        moved = RVDContentLocation::contentLocationWithUnscaledPoint_viewScale(moved->unscaledPoint(),
                                                                              GFFloat(start + (target - start) * amount));
    }
    // Sent for 0 as well, so that dragging back up undoes what the delegate showed for an earlier
    // amount.
    p_tellDelegate([&](HXRevealTOCDelegate& d) { d.revealTOCByAmount(amount); });
    if (placement) *placement = kRVDContentPlacementCenter;
    return moved;
}

// All bounds are strict. With no shrink, a velocity of 150 completes and 100 does not; at a shrink
// of 0.31, -100 still completes and -101 springs back.
bool HXRevealTOCPanController::completesRevealForShrink_velocity(double shrink, double verticalVelocity) {
    return verticalVelocity > kFlingVelocity || (shrink > kShrinkThreshold && verticalVelocity >= -kFlingVelocity);
}

Ref<OBObject> HXRevealTOCPanController::completionAnimationFromContentLocation_movement_velocity(RVDContentLocation* location,
                                                                                              GFPoint movement, GFPoint velocity) {
    // The flag is cleared first so that a later finish call does not report a completed reveal.
    // The delegate is told even when there is no start location to go back to.
    if (!isFinite(location) || !isFinite(movement) || !isFinite(velocity) || !_startContentLocation) {
        _animatingToTOC = false;
        p_tellDelegate([](HXRevealTOCDelegate& d) { d.unrevealTOCAnimated_duration(false, 0); });
        if (HXInteractiveCanvasController* canvas = icc(); canvas && _startContentLocation)
            canvas->showContentLocation(_startContentLocation.get());
        return nullptr;
    }
    // Without a target even a fast fling springs back.
    const bool toTOC = _targetContentLocation && completesRevealForShrink_velocity(p_shrinkAmountForMovement(movement), velocity.y);
    RVDContentLocation* end = toTOC ? _targetContentLocation.get() : _startContentLocation.get();
    // Runs from where the page was released to the chosen end. The delegate gets the same duration
    // below, so its own animation can keep time with the page.
    Ref<RVDContentPathAnimation> animation = RVDContentPathAnimation::makeWithLocations_keyTimes_timingFunctions_duration(
        {Ref<RVDContentLocation>(location), Ref<RVDContentLocation>(end)}, {0, 1},
        {UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut)}, kCompletionDuration);
    _animatingToTOC = toTOC;
    p_tellDelegate([&](HXRevealTOCDelegate& d) {
        if (toTOC) d.revealTOCAnimated_duration(true, kCompletionDuration);
        else d.unrevealTOCAnimated_duration(true, kCompletionDuration);
    });
    return animation;
}

// Relies on the choice stored at release; after a spring back the delegate hears nothing here.
void HXRevealTOCPanController::guidedPanDidFinishCompletionAnimation() {
    if (_animatingToTOC) p_tellDelegate([](HXRevealTOCDelegate& d) { d.didRevealTOC(); });
}

// The delegate is told before the references are dropped, so it can still read the page and
// locations during endRevealTOC. Clearing them also meets the checks in the destructor and at the
// next begin.
void HXRevealTOCPanController::guidedPanDidEnd() {
    p_tellDelegate([](HXRevealTOCDelegate& d) { d.endRevealTOC(); });
    _pageLayout = nullptr;
    _startContentLocation = nullptr;
    _targetContentLocation = nullptr;
}

// The strings are the names by which callers reach these members at run time, so renaming a C++
// member must leave its string alone. The factory's object has neither delegate nor canvas until
// the initializer is sent.
void HXRevealTOCPanController::obRegister(OBRegistry& r) {
    using C = HXRevealTOCPanController;
    r.def<C, OBObject>("HXRevealTOCPanController")
        .adopts("RVDPanGuide")
        .factory([] { return Ref<OBObject>(C::make()); })
        .ivar("_animatingToTOC", &C::_animatingToTOC)
        .ivar("_delegate", &C::_delegate)
        .ivar("_icc", &C::_icc)
        .ivar("_pageLayout", &C::_pageLayout)
        .ivar("_startContentLocation", &C::_startContentLocation)
        .ivar("_targetContentLocation", &C::_targetContentLocation)
        .ivar("_startCenterPoint", &C::_startCenterPoint)
        .property("animatingToTOC", &C::animatingToTOC)
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("icc", &C::icc)
        .property("pageLayout", &C::pageLayout)
        .property("startContentLocation", &C::startContentLocation)
        .property("targetContentLocation", &C::targetContentLocation)
        .property("startCenterPoint", &C::startCenterPoint, &C::setStartCenterPoint)
        .exposed("initWithDelegate:interactiveCanvasController:", &C::initWithDelegate_interactiveCanvasController)
        .exposed("wantsToHandlePanInDirection:", &C::wantsToHandlePanInDirection)
        .exposed("guidedPanWillBeginAtPoint:withCenterPoint:", &C::guidedPanWillBeginAtPoint_withCenterPoint)
        .exposed("p_contentLocationForMovement:", &C::p_contentLocationForMovement)
        .exposed("p_shrinkAmountForMovement:", &C::p_shrinkAmountForMovement)
        .exposed("contentLocationForMovement:velocity:placement:currentLocation:",
                 &C::contentLocationForMovement_velocity_placement_currentLocation)
        .exposed("guidedPanDidPanWithContentLocation:", &C::guidedPanDidPanWithContentLocation)
        .exposed("completionAnimationFromContentLocation:movement:velocity:", &C::completionAnimationFromContentLocation_movement_velocity)
        .exposed("guidedPanDidFinishCompletionAnimation", &C::guidedPanDidFinishCompletionAnimation)
        .exposed("guidedPanShouldPreserveCompletionAnimationEndLocation", &C::guidedPanShouldPreserveCompletionAnimationEndLocation)
        .exposed("guidedPanDidEnd", &C::guidedPanDidEnd);
}
