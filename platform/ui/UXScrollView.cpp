/*
 * Scrolls and zooms content by moving the origin of the view's bounds, and tells the delegate what
 * happens on the way. Touches reach it through a pan recognizer of its own, which reports fingers
 * going down and up, while handlePan and handlePinch turn gestures into offsets and scales. A
 * released drag, an animated offset, an animated zoom and a scroll to top share one timed motion:
 * startMotion sets it up, stepMotion runs it at each frame and stopMotion ends it. One motion
 * exists at a time, so a running one must be stopped before another starts. The main run loop is
 * held in the tracking mode while a finger, a drag or a deceleration is active.
 */
#include "platform/ui/UXScrollView.h"

#include <algorithm>
#include <utility>

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXGestureEnvironment.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

#include <cmath>

OB_REGISTERS(UXScrollView);
OB_REGISTERS(UXScrollViewPanGestureRecognizer);

namespace {

// Points: the bars' thickness, their gap from the edges, and the shortest a bar gets while its
// track has room for that.
constexpr GFFloat indicatorThickness = 2.5;
constexpr GFFloat indicatorMargin = 3;
constexpr GFFloat indicatorMinimumLength = 36;
// Sets how often stepMotion is called, not how far it moves: positions come from the elapsed time,
// so a late frame makes a larger step and the motion still ends on time.
constexpr double frameInterval = 1.0 / 60;

Ref<OBLog> scrollLog() { return OBLog::logWithSubsystem_category("com.orivane.toolkit", "scroll"); }

double now() { return OBClock::shared().now(); }

// Turns elapsed seconds into the share of the way covered. With a duration of 0.3, 0.15 s asks the
// curve for its value at 0.5, and times past the end ask for 1. The duration must be above zero;
// startMotion finishes shorter motions without calling this.
std::function<double(double)> curveProgress(std::string_view name, double duration) {
    Ref<UXMediaTimingFunction> f = UXMediaTimingFunction::functionWithName(name);
    return [f, duration](double elapsed) { return f->valueAtTime(std::clamp(elapsed / duration, 0.0, 1.0)); };
}

// The default takes ease in and out as well as numbers outside the enumeration, which can arrive
// through setContentOffsetWithCurve.
std::string_view curveName(UXViewAnimationCurve curve) {
    switch (curve) {
    case UXViewAnimationCurveEaseIn: return UXMediaTimingFunctionEaseIn;
    case UXViewAnimationCurveEaseOut: return UXMediaTimingFunctionEaseOut;
    case UXViewAnimationCurveLinear: return UXMediaTimingFunctionLinear;
    default: return UXMediaTimingFunctionEaseInEaseOut;
    }
}

}  // namespace

// --- The pan -----------------------------------------------------------------------------------------

UXScrollView* UXScrollViewPanGestureRecognizer::scrollView() const { return dynamic_cast<UXScrollView*>(view()); }

// The scroll view hears of the finger before the pan does, so a deceleration under it has already
// stopped when the recognizer handles the touch.
void UXScrollViewPanGestureRecognizer::impl_touchesBegan(const UXTouchSet& touches, UXEvent* event) {
    if (Ref<UXScrollView> s = scrollView()) s->fingersDidTouchDown();
    obSendSuper<void>(this, obClassOf<UXPanGestureRecognizer>(), OB_SEL("touchesBegan:withEvent:"), touches, event);
}

// Super goes first here, so that the lifted fingers are no longer counted: with one of two fingers
// still down, tracking goes on. The scroll view is held from before the call, because the actions
// it sets off may run app code.
void UXScrollViewPanGestureRecognizer::impl_touchesEnded(const UXTouchSet& touches, UXEvent* event) {
    Ref<UXScrollView> s(scrollView());
    obSendSuper<void>(this, obClassOf<UXPanGestureRecognizer>(), OB_SEL("touchesEnded:withEvent:"), touches, event);
    if (s && numberOfTouches() == 0) s->fingersDidLift();
}

void UXScrollViewPanGestureRecognizer::impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event) {
    Ref<UXScrollView> s(scrollView());
    obSendSuper<void>(this, obClassOf<UXPanGestureRecognizer>(), OB_SEL("touchesCancelled:withEvent:"), touches, event);
    if (s) s->fingersDidLift();
}

// A pan that failed while the finger was down (another recognizer took the touch) hears no end of it: the fingers
// are gone once the recognizer is reset, and the run loop leaves the tracking mode.
void UXScrollViewPanGestureRecognizer::impl_reset() {
    obSendSuper<void>(this, obClassOf<UXPanGestureRecognizer>(), OB_SEL("reset"));
    // A touch that ended in the usual way has already cleared the tracking, so the check keeps
    // reset from reporting the same lift twice.
    if (Ref<UXScrollView> s = scrollView(); s && s->isTracking()) s->fingersDidLift();
}

// The names must match the selectors the overrides pass to obSendSuper, or the recognizer's
// messages would not reach them.
void UXScrollViewPanGestureRecognizer::obRegister(OBRegistry& r) {
    r.def<UXScrollViewPanGestureRecognizer, UXPanGestureRecognizer>("UXScrollViewPanGestureRecognizer")
        .dispatched("touchesBegan:withEvent:", &UXScrollViewPanGestureRecognizer::impl_touchesBegan)
        .dispatched("touchesEnded:withEvent:", &UXScrollViewPanGestureRecognizer::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &UXScrollViewPanGestureRecognizer::impl_touchesCancelled)
        .dispatched("reset", &UXScrollViewPanGestureRecognizer::impl_reset);
}

// --- Making ------------------------------------------------------------------------------------------

UXScrollView::~UXScrollView() {
    // The timer holds the view weakly and is also in the run loop, so it would go on firing for
    // nothing if it were not invalidated.
    if (_frameTimer) _frameTimer->invalidate();
    // A completion still waiting hears false, so whoever asked for the animation learns that it
    // did not finish.
    if (OffsetCompletion completion = std::exchange(_offsetCompletion, nullptr)) completion(false);
    // Gives back the mode this view entered; otherwise the main run loop would stay in tracking
    // mode with no view left to leave it.
    if (_holdsTrackingMode) UXLeaveTrackingRunLoopMode();
}

namespace {

// Makes the tracking mode one of the common modes, once per process. Timers added for the common
// modes, such as the frame timer, then fire during tracking too; without this a deceleration would
// hold the run loop in a mode in which its own frames do not run.
void makeTrackingModeCommon() {
    static bool trackingIsCommon = [] {
        OBRunLoop::mainRunLoop()->addCommonMode(UXTrackingRunLoopMode);
        return true;
    }();
    (void)trackingIsCommon;
}

}  // namespace

// Entering and leaving must be paired by the caller; UXScrollView does so through
// _holdsTrackingMode. The mode is made common here as well, since this can be called before a
// scroll view has been made.
void UXEnterTrackingRunLoopMode() {
    makeTrackingModeCommon();
    OBRunLoop::mainRunLoop()->enterModalMode(UXTrackingRunLoopMode);
}

void UXLeaveTrackingRunLoopMode() { OBRunLoop::mainRunLoop()->leaveModalMode(UXTrackingRunLoopMode); }

void UXScrollView::impl_initWithFrame(GFRect frame) {
    makeTrackingModeCommon();
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    setClipsToBounds(true);
    _pan = UXGestureRecognizer::makeWithTarget_action<UXScrollViewPanGestureRecognizer>(this, obSel("handlePan:"));
    // While this is on, impl_gestureRecognizerShouldBegin lets the pan begin without asking the
    // content whether it gives up the touch.
    _pan->setDelaysTouchesBegan(true);
    addGestureRecognizer(_pan.get());
    _pinch = UXGestureRecognizer::makeWithTarget_action<UXPinchGestureRecognizer>(this, obSel("handlePinch:"));
    addGestureRecognizer(_pinch.get());
    // The bars are ordinary subviews, added vertical first, then horizontal, the order
    // updateIndicators restores. They start at alpha 0 until showIndicators, and take no touches,
    // so what lies beneath them stays reachable.
    for (Ref<UXView>* indicator : {&_vertical, &_horizontal}) {
        *indicator = UXView::make();
        (*indicator)->setUserInteractionEnabled(false);
        (*indicator)->setAlpha(0);
        (*indicator)->layer()->setCornerRadius(indicatorThickness / 2);
        addSubview(indicator->get());
    }
    // Colours both bars, so it has to follow the loop that makes them.
    setIndicatorStyle(UXScrollViewIndicatorStyleDefault);
}

UXScrollViewDelegate* UXScrollView::delegate() const { return _delegate.lock().view; }

// Like the other setters built this way, it sends its selector instead of doing the work, so an
// implementation registered by a subclass runs; the impl_ function holds the base behaviour.
void UXScrollView::setDelegate(OBObject* delegate) {
    static const OBSel sel = obSel("setDelegate:");
    obSend<void>(this, sel, delegate);
}

void UXScrollView::impl_setDelegate(OBObject* delegate) { _delegate.set(delegate); }

UXPinchGestureRecognizer* UXScrollView::pinchGestureRecognizer() const { return _pinch.get(); }

// Returns true when the caller must give up, after logging the first value that is NaN or
// infinite. Callers ask before they change anything, so a refused call leaves offset, sizes and a
// running motion as they were. Past this point a NaN would spread through the clamps into the
// bounds.
bool UXScrollView::refuse(const char* what, std::initializer_list<GFFloat> values) {
    for (GFFloat v : values)
        if (!std::isfinite(v)) {
            scrollLog()->error("UXScrollView: refused a %s that is not a finite number", what);
            return true;
        }
    return false;
}

bool UXScrollView::touchesShouldCancelInContentView(UXView* view) {
    static const OBSel sel = obSel("touchesShouldCancelInContentView:");
    return obSend<bool>(this, sel, view);
}

// The default answer: a drag may take a touch from a plain view, but a UXControl keeps the one
// that began in it.
bool UXScrollView::impl_touchesShouldCancel(UXView* view) { return !dynamic_cast<UXControl*>(view); }

bool UXScrollView::touchesShouldBegin_withEvent_inContentView(const UXTouchSet& touches, UXEvent* event, UXView* view) {
    static const OBSel sel = obSel("touchesShouldBegin:withEvent:inContentView:");
    return obSend<bool>(this, sel, touches, event, view);
}

bool UXScrollView::impl_touchesShouldBegin(const UXTouchSet&, UXEvent*, UXView*) { return true; }

// The pinch and the pan each have a reason to be turned down here; a recognizer that passes both
// tests is left to UXView's answer.
bool UXScrollView::impl_gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) {
    // A scroll view that cannot zoom leaves pinches to the recognizers around it, unless another
    // listens to its pinch (a canvas scaling itself).
    if (recognizer == _pinch.get() && (_maximumZoom <= _minimumZoom || !zoomingView()) &&
        !UXGestureEnvironment::recognizerHasTargetOtherThan(_pinch.get(), this))
        return false;
    // The content has a say when touches reach it without delay. The first tracked touch decides:
    // if it began in a descendant, the pan begins only when both canCancelContentTouches and
    // touchesShouldCancelInContentView agree.
    if (recognizer == _pan.get() && !_pan->delaysTouchesBegan() && !_pan->trackedTouches().empty()) {
        const auto& touch = _pan->trackedTouches().front();
        // Content keeps only a touch that began in it (not one it was refused).
        UXView* touched = touch->viewBegan && !touch->cancelledForView ? touch->view() : nullptr;
        if (touched && touched != this && touched->isDescendantOfView(this) &&
            (!canCancelContentTouches() || !touchesShouldCancelInContentView(touched)))
            return false;
    }
    return obSendSuper<bool>(this, obClassOf<UXView>(), OB_SEL("gestureRecognizerShouldBegin:"), recognizer);
}

// --- Content -------------------------------------------------------------------------------------------

GFPoint UXScrollView::minimumContentOffset() const { return {-_adjustedInset.left, -_adjustedInset.top}; }

// The far limit, never below the near one, which the std::clamp calls need. Content 1000 high with
// a bottom inset of 20 in bounds 500 high gives 520. Content 300 high with a top inset of 64 would
// give −200, so the limit becomes −64, equal to the minimum, and the axis does not scroll.
GFPoint UXScrollView::maximumContentOffset() const {
    GFPoint min = minimumContentOffset();
    GFSize b = bounds().size;
    return {std::max(min.x, _contentSize.width + _adjustedInset.right - b.width),
            std::max(min.y, _contentSize.height + _adjustedInset.bottom - b.height)};
}

void UXScrollView::setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentBehavior behavior) {
    // The value may come from a plain integer; one outside the enumeration would match no case in
    // updateAdjustedContentInset and quietly act as if no adjustment were wanted.
    if (behavior < UXScrollViewContentInsetAdjustmentAutomatic || behavior > UXScrollViewContentInsetAdjustmentAlways) {
        scrollLog()->error("UXScrollView: refused the content inset adjustment behaviour %lld", (long long)behavior);
        return;
    }
    _insetAdjustment = behavior;
    updateAdjustedContentInset();
}

// Works out the content inset plus the parts of the safe area the behaviour asks for. It runs
// after a change of content size, content inset, behaviour or safe area, and at each layout.
void UXScrollView::updateAdjustedContentInset() {
    const GFEdgeInsets safe = safeAreaInsets();
    GFSize b = bounds().size;
    // Whether the content scrolls on an axis, with the content inset alone.
    const bool sideways = _alwaysBounceHorizontal || _contentSize.width + _contentInset.left + _contentInset.right > b.width;
    // The adjusted inset is left out so that the answer cannot feed on itself. Content 480 high in
    // bounds of 500 does not scroll; counting a safe area of 44 would make it 524, and the inset
    // would then justify its own presence.
    const bool upAndDown = _alwaysBounceVertical || _contentSize.height + _contentInset.top + _contentInset.bottom > b.height;
    // A controller's view shown in a navigation or tab bar controller always keeps clear of their bars.
    UXViewController* owner = viewController();
    const bool inBars = owner && (owner->navigationController() || owner->tabBarController());
    bool vertical = false, horizontal = false;
    switch (_insetAdjustment) {
        // Vertically, content too short to scroll is still moved clear of the bars when a
        // navigation or tab bar controller holds the view; sideways the content has to scroll.
        case UXScrollViewContentInsetAdjustmentAutomatic: vertical = upAndDown || inBars, horizontal = sideways; break;
        case UXScrollViewContentInsetAdjustmentScrollableAxes: vertical = upAndDown, horizontal = sideways; break;
        case UXScrollViewContentInsetAdjustmentNever: break;
        case UXScrollViewContentInsetAdjustmentAlways: vertical = horizontal = true; break;
    }
    const GFEdgeInsets adjusted{_contentInset.top + (vertical ? safe.top : 0), _contentInset.left + (horizontal ? safe.left : 0),
                                _contentInset.bottom + (vertical ? safe.bottom : 0), _contentInset.right + (horizontal ? safe.right : 0)};
    // Ends the circle: the change below asks for a layout, and the layout calls this again, which
    // then finds nothing new.
    if (adjusted == _adjustedInset) return;
    // Both must be read before the new inset is stored, because the minimum offset is derived from
    // it.
    const GFPoint oldMinimum = minimumContentOffset(), offset = contentOffset();
    _adjustedInset = adjusted;
    // Content that stood at its leading edge stays there, below what now covers it.
    const GFPoint newMinimum = minimumContentOffset();
    // With the top inset going from 0 to 44, an offset of 0 becomes −44, while an offset of 120
    // stays. The half point lets an offset that is off by rounding count as standing at the edge.
    // Each axis is judged by itself.
    const GFPoint moved{offset.x <= oldMinimum.x + 0.5 ? newMinimum.x : offset.x, offset.y <= oldMinimum.y + 0.5 ? newMinimum.y : offset.y};
    // A drag computes its offset from where it began, so moving the content here would be undone
    // by the next pan event, which uses the new limits anyway.
    if (!_dragging && !GFPointEqualToPoint(moved, offset)) setContentOffset(moved);
    setNeedsLayout();
    adjustedContentInsetDidChange();
}

void UXScrollView::adjustedContentInsetDidChange() {
    static const OBSel sel = obSel("adjustedContentInsetDidChange");
    obSend<void>(this, sel);
}

void UXScrollView::impl_adjustedContentInsetDidChange() {
    uxTellDelegate(_delegate, OB_SEL("scrollViewDidChangeAdjustedContentInset:"),
                   [&](UXScrollViewDelegate* d) { d->scrollViewDidChangeAdjustedContentInset(this); });
}

void UXScrollView::impl_safeAreaInsetsDidChange() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("safeAreaInsetsDidChange"));
    updateAdjustedContentInset();
}

// Puts a point within the scroll limits as they are now, insets included. It reads the current
// content size, so zooming code applies the scale before calling it.
GFPoint UXScrollView::clampedOffset(GFPoint p) const {
    GFPoint min = minimumContentOffset(), max = maximumContentOffset();
    return {std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y)};
}

void UXScrollView::setContentOffset(GFPoint offset) {
    static const OBSel sel = obSel("setContentOffset:");
    obSend<void>(this, sel, offset);
}

// Moves the content by giving the bounds a new origin at the same size. The offset is not clamped
// here: dragging past the edge depends on that, and callers that want it inside use clampedOffset
// first.
void UXScrollView::impl_setContentOffset(GFPoint offset) {
    if (refuse("content offset", {offset.x, offset.y})) return;
    GFRect b = bounds();
    // An unchanged offset sends no message, so a delegate that sets the same offset again from
    // scrollViewDidScroll does not call itself without end.
    if (GFPointEqualToPoint(b.origin, offset)) return;
    setBounds({offset, b.size});
    // The bars lie in the moving coordinates, so a layout has to place them again for the new
    // origin.
    setNeedsLayout();
    uxTellDelegate(_delegate, OB_SEL("scrollViewDidScroll:"), [&](UXScrollViewDelegate* d) { d->scrollViewDidScroll(this); });
}

void UXScrollView::setContentOffset_animated(GFPoint offset, bool animated) {
    static const OBSel sel = obSel("setContentOffset:animated:");
    obSend<void>(this, sel, offset, animated);
}

void UXScrollView::impl_setContentOffset_animated(GFPoint offset, bool animated) {
    if (!animated) {
        // A motion left running would overwrite the new offset at its next frame.
        stopMotion(false);
        return setContentOffset(offset);
    }
    _setContentOffset_duration_animationCurve(offset, animationDuration, UXViewAnimationCurveEaseInOut);
}

// Hands the completion to the animation the call started, or calls it at once when none did.
void UXScrollView::setContentOffset_animated_completionBlock(GFPoint offset, bool animated, OffsetCompletion completion) {
    const uint64_t before = _motionSerial;
    setContentOffset_animated(offset, animated);  // dispatched: a subclass's own preparation runs
    if (!completion) return;
    // The serial tells a new animation from one that was already running. A NaN offset, for
    // example, is refused and leaves the old animation alive; its serial is unchanged, so the
    // completion hears false now instead of being tied to the wrong motion. An offset set without
    // animation gets true if it was reached.
    if (_motion == Motion::Animation && _motionSerial != before) _offsetCompletion = std::move(completion);
    else completion(contentOffset() == offset);
}

// The target is taken as given, even outside the limits. The refusal comes before stopMotion, so a
// bad number does not break off a running motion, and a duration of zero or less lands at once
// through startMotion.
void UXScrollView::_setContentOffset_duration_animationCurve(GFPoint offset, double duration, UXViewAnimationCurve curve) {
    if (refuse("content offset", {offset.x, offset.y, GFFloat(duration)})) return;
    stopMotion(false);
    startMotion(offset, duration, curveProgress(curveName(curve), duration), Motion::Animation);
}

void UXScrollView::setContentSize(GFSize size) {
    if (refuse("content size", {size.width, size.height})) return;
    // Negative sides count as 0, so the limits are computed from a real size. The offset is not
    // pulled back if the content shrinks; _adjustContentOffsetIfNecessary does that on request.
    GFSize kept{std::max<GFFloat>(0, size.width), std::max<GFFloat>(0, size.height)};
    if (GFSizeEqualToSize(kept, _contentSize)) return;
    _contentSize = kept;
    updateAdjustedContentInset();
    setNeedsLayout();
}

void UXScrollView::setContentInset(GFEdgeInsets inset) {
    if (refuse("content inset", {inset.top, inset.left, inset.bottom, inset.right}) || inset == _contentInset) return;
    _contentInset = inset;
    updateAdjustedContentInset();
    setNeedsLayout();
}

// Moves as little as will show the rectangle, then clamps. With bounds from y 0 to 100, a
// rectangle from 130 to 150 gives an offset of 50.
void UXScrollView::scrollRectToVisible_animated(GFRect rect, bool animated) {
    if (refuse("rectangle", {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height})) return;
    GFRect b = bounds();
    GFPoint o = b.origin;
    if (GFRectGetMaxX(rect) > GFRectGetMaxX(b)) o.x = GFRectGetMaxX(rect) - b.size.width;
    // The leading edge is checked after the trailing one, so it wins for a rectangle larger than
    // the bounds: from 130 to 330, the vertical steps first give 230, then 130, its top.
    if (rect.origin.x < o.x) o.x = rect.origin.x;
    if (GFRectGetMaxY(rect) > GFRectGetMaxY(b)) o.y = GFRectGetMaxY(rect) - b.size.height;
    if (rect.origin.y < o.y) o.y = rect.origin.y;
    setContentOffset_animated(clampedOffset(o), animated);
}

// Takes off the content inset alone, without the safe area. Bounds at y 100, 500 high, with insets
// of 20 and 30 give y 120 and a height of 450; insets larger than the bounds give a size of 0.
GFRect UXScrollView::visibleBounds() const {
    const GFRect b = bounds();
    const GFEdgeInsets inset = _contentInset;
    return {{b.origin.x + inset.left, b.origin.y + inset.top},
            {std::max(0.0, b.size.width - inset.left - inset.right), std::max(0.0, b.size.height - inset.top - inset.bottom)}};
}

void UXScrollView::_adjustContentOffsetIfNecessary() {
    const GFPoint clamped = clampedOffset(contentOffset());
    if (clamped != contentOffset()) setContentOffset(clamped);
}

void UXScrollView::setScrollEnabled(bool on) { obSend<void>(this, OB_SEL("setScrollEnabled:"), on); }

// Turns off the pan and nothing else: offsets set by code still apply, and the pinch is untouched.
void UXScrollView::impl_setScrollEnabled(bool on) {
    _scrollEnabled = on;
    _pan->setEnabled(on);
}

void UXScrollView::setDecelerationRate(GFFloat rate) {
    // The rate must lie strictly between 0 and 1. The deceleration uses log(1 / rate) as a
    // divisor, which is 0 at a rate of 1 and has no finite value at 0.
    if (refuse("deceleration rate", {rate}) || rate <= 0 || rate >= 1) return;
    _decelerationRate = rate;
}

// --- Dragging ---------------------------------------------------------------------------------------------

bool UXScrollView::canScrollHorizontally() const {
    // Limits that coincide mean there is nowhere to go, so the axis follows a finger only if it is
    // set to bounce regardless.
    return _alwaysBounceHorizontal || maximumContentOffset().x > minimumContentOffset().x;
}

bool UXScrollView::canScrollVertically() const {
    return _alwaysBounceVertical || maximumContentOffset().y > minimumContentOffset().y;
}

// Past a limit the content follows at half the finger's distance: with a lower limit of 0, a
// desired −40 becomes −20. Without bouncing it stops at the limit.
GFPoint UXScrollView::rubberBanded(GFPoint desired) const {
    GFPoint min = minimumContentOffset(), max = maximumContentOffset();
    auto band = [this](GFFloat v, GFFloat lo, GFFloat hi) {
        if (v < lo) return _bounces ? lo - (lo - v) / 2 : lo;
        if (v > hi) return _bounces ? hi + (v - hi) / 2 : hi;
        return v;
    };
    return {band(desired.x, min.x, max.x), band(desired.y, min.y, max.y)};
}

void UXScrollView::fingersDidTouchDown() {
    // Set before stopMotion, which updates the tracking mode: with the finger already counted, the
    // mode passes from the deceleration to the touch without being left and entered again.
    _tracking = true;
    // A finger catches a deceleration at once; other motions run on until a drag actually begins.
    if (_motion == Motion::Deceleration) {
        stopMotion(false);
        _caughtDeceleration = true;
    }
    updateTrackingMode();
}

void UXScrollView::fingersDidLift() {
    _tracking = false;
    _caughtDeceleration = false;
    // The mode stays held if the lift has left a drag or a deceleration under way.
    updateTrackingMode();
}

// The main run loop runs in the tracking mode from the finger's touch until the drag it made has
// decelerated: what is scheduled only in the default mode waits for the scroll to settle.
void UXScrollView::updateTrackingMode() {
    const bool tracks = _tracking || _dragging || _decelerating;
    // _holdsTrackingMode records what this view has entered, so enters and leaves stay in pairs
    // however often this is called.
    if (tracks == _holdsTrackingMode) return;
    _holdsTrackingMode = tracks;
    if (tracks) UXEnterTrackingRunLoopMode();
    else UXLeaveTrackingRunLoopMode();
}

// Follows the pan from its start to its end. The offset is computed from where the drag began, and
// whatever ends the pan goes to endDrag.
void UXScrollView::handlePan(UXPanGestureRecognizer* pan) {
    UXGestureRecognizerState state = pan->state();
    if (state == UXGestureRecognizerStateBegan) {
        stopMotion(false);
        _caughtDeceleration = false;
        _dragging = true;
        _dragStartOffset = contentOffset();
        GFPoint t = pan->translationInView(this);
        // 0 leaves both axes free, 1 keeps the drag horizontal, 2 vertical. A first movement of
        // (3, −12) gives 2, and so does a tie.
        _lockedAxis = !_directionalLock ? 0 : (std::abs(t.x) > std::abs(t.y) ? 1 : 2);
        showIndicators(true);
        uxTellDelegate(_delegate, OB_SEL("scrollViewWillBeginDragging:"),
                       [&](UXScrollViewDelegate* d) { d->scrollViewWillBeginDragging(this); });
    }
    // Events of a pan whose beginning was not seen here have no start offset to work from.
    if (!_dragging) return;
    // Asked again at each event, since the content's size or insets may change during a drag.
    bool horizontal = canScrollHorizontally() && _lockedAxis != 2;
    bool vertical = canScrollVertically() && _lockedAxis != 1;
    if (state == UXGestureRecognizerStateBegan || state == UXGestureRecognizerStateChanged) {
        GFPoint t = pan->translationInView(this);
        GFPoint o = contentOffset();
        // The offset runs against the finger: from 100, a finger 30 points up (−30) gives 130.
        // Starting from the drag's first offset keeps the halving in rubberBanded from being
        // applied again to an offset already halved. An axis that may not move keeps its present
        // offset.
        GFPoint desired{horizontal ? _dragStartOffset.x - t.x : o.x, vertical ? _dragStartOffset.y - t.y : o.y};
        setContentOffset(rubberBanded(desired));
        return;
    }
    // A cancelled or failed pan releases with no speed, so it starts no flick but still goes
    // through endDrag, which brings content back from beyond an edge.
    GFPoint v{};
    if (state == UXGestureRecognizerStateEnded) {
        GFPoint fv = pan->velocityInView(this);
        v = {horizontal ? -fv.x : 0, vertical ? -fv.y : 0};
    }
    endDrag(v);
}

// Picks the page to rest on, for each axis alone. A fast flick goes one page from the page the
// drag began on, however far the finger went; a slow release goes to the nearest page. With pages
// 320 wide and a start at 320, a flick forward gives 640, and a slow release at 450 gives 320, at
// 500 gives 640.
GFPoint UXScrollView::pageTarget(GFPoint v) const {
    GFSize page = bounds().size;
    GFPoint o = contentOffset();
    auto axis = [](GFFloat offset, GFFloat start, GFFloat size, GFFloat speed) {
        // Bounds without a size have no pages, and dividing by 0 would give no usable offset.
        if (size <= 0) return offset;
        GFFloat base = std::round(start / size);
        if (speed > pagingFlickSpeed) return (base + 1) * size;
        if (speed < -pagingFlickSpeed) return (base - 1) * size;
        return std::round(offset / size) * size;
    };
    return clampedOffset({axis(o.x, _dragStartOffset.x, page.width, v.x), axis(o.y, _dragStartOffset.y, page.height, v.y)});
}

// Finds where a free deceleration stops and how long it takes: the time until the speed has fallen
// to stopSpeed, and the distance covered by then. The result may lie outside the content; endDrag
// cuts it.
GFPoint UXScrollView::freeTarget(GFPoint v, double* duration) const {
    GFPoint o = contentOffset();
    GFFloat speed = std::hypot(v.x, v.y);
    // The rate is the share of speed kept per millisecond, hence the 1000. At 0.998, k is about 2
    // per second, so a release at 1000 points per second travels just under 500 points.
    double k = 1000 * std::log(1 / double(_decelerationRate));  // speed falls by e^(−k t)
    // Too slow to coast. This also keeps a speed of 0 out of the division and the logarithm below.
    if (speed <= stopSpeed) {
        *duration = 0;
        return o;
    }
    *duration = std::log(speed / stopSpeed) / k;
    double travel = (1 - stopSpeed / speed) / k;
    return {o.x + GFFloat(v.x * travel), o.y + GFFloat(v.y * travel)};
}

// Chooses the resting place and the way there, lets the delegate move it, then starts the
// deceleration or ends the drag on the spot. Content beyond an edge goes back to it whatever the
// speed, before paging or coasting is considered.
void UXScrollView::endDrag(GFPoint velocity) {
    GFPoint o = contentOffset();
    double duration = settleDuration;
    GFPoint target;
    Progress progress = curveProgress(UXMediaTimingFunctionEaseOut, settleDuration);
    if (!GFPointEqualToPoint(clampedOffset(o), o)) {
        target = clampedOffset(o);
    } else if (_pagingEnabled) {
        target = pageTarget(velocity);
    } else {
        target = freeTarget(velocity, &duration);
        // The same k as in freeTarget, so that the speed along the curve starts at the finger's.
        // Dividing by the value at the end makes the share exactly 1 when the time is up.
        double k = 1000 * std::log(1 / double(_decelerationRate)), total = duration;
        // The offset's share of the way: the integral of a speed falling by the rate.
        if (total > 0) progress = [k, total](double t) { return (1 - std::exp(-k * t)) / (1 - std::exp(-k * total)); };
    }
    // The delegate writes to a copy, so the computed target survives if the answer is not finite.
    // It is given the velocity in points per millisecond.
    GFPoint moved = target;
    uxTellDelegate(_delegate, OB_SEL("scrollViewWillEndDragging:withVelocity:targetContentOffset:"),
                   [&](UXScrollViewDelegate* d) {
                       d->scrollViewWillEndDragging_withVelocity_targetContentOffset(
                           this, {velocity.x / 1000, velocity.y / 1000}, &moved);
                   });
    if (std::isfinite(moved.x) && std::isfinite(moved.y)) target = clampedOffset(moved);
    // A target cut at an edge no longer fits the free curve: coasting to 1200 with a limit of 1000
    // becomes a settling movement to 1000. The same goes for a target the delegate sets after a
    // release too slow to have a duration. A target it moves within the limits keeps the coasting
    // time and curve.
    if (!GFPointEqualToPoint(moved, target) || duration <= 0) {
        duration = settleDuration;
        progress = curveProgress(UXMediaTimingFunctionEaseOut, settleDuration);
    }
    bool decelerate = !GFPointEqualToPoint(target, o);
    // Cleared before the delegate is told, so that it finds the drag over. The tracking mode is
    // not updated until it is known whether a deceleration follows, which avoids leaving it for a
    // moment between the two.
    _dragging = false;
    uxTellDelegate(_delegate, OB_SEL("scrollViewDidEndDragging:willDecelerate:"),
                   [&](UXScrollViewDelegate* d) { d->scrollViewDidEndDragging_willDecelerate(this, decelerate); });
    if (!decelerate) {
        updateTrackingMode();
        return showIndicators(false);
    }
    _decelerating = true;
    uxTellDelegate(_delegate, OB_SEL("scrollViewWillBeginDecelerating:"),
                   [&](UXScrollViewDelegate* d) { d->scrollViewWillBeginDecelerating(this); });
    startMotion(target, duration, std::move(progress), Motion::Deceleration);
    updateTrackingMode();
}

// --- Motion --------------------------------------------------------------------------------------------------

void UXScrollView::startMotion(GFPoint to, double duration, Progress progress, Motion kind) {
    // Records where the motion starts and ends and sets the timer going. An earlier motion must
    // have been stopped by now, because _frameTimer is replaced below without being invalidated.
    _motion = kind;
    // Lets setContentOffset_animated_completionBlock see that a new motion began.
    ++_motionSerial;
    _motionFrom = contentOffset();
    _motionTo = to;
    _motionStart = now();
    _motionDuration = duration;
    _progress = std::move(progress);
    showIndicators(true);
    // Nothing to animate: the content jumps to the target and the motion still ends as finished,
    // with its delegate messages.
    if (duration <= 0) {
        setContentOffset(to);
        return stopMotion(true);
    }
    // The run loop may outlive the view, so the timer must not keep it alive.
    Weak<UXScrollView> weak(this);
    _frameTimer = OBTimer::makeWithFireDate(OBDate::withTimeIntervalSinceReferenceDate(_motionStart + frameInterval),
                                            frameInterval, true, [weak](OBTimer*) {
                                                if (Ref<UXScrollView> s = weak.lock()) s->stepMotion();
                                            });
    // The common modes include the tracking mode, which is the one the run loop is in during a
    // deceleration.
    OBRunLoop::mainRunLoop()->addTimer_forMode(_frameTimer.get(), OBRunLoopCommonModes);
}

// Moves the content to where it belongs at this moment. The last frame uses the exact target
// instead of the curve, so no rounding remains in the final offset or scale.
void UXScrollView::stepMotion() {
    if (_motion == Motion::None) return;
    double elapsed = now() - _motionStart;
    // The small tolerance accepts a frame that falls short of the end by rounding alone, which
    // saves one more frame.
    const bool done = elapsed >= _motionDuration - 1e-9;
    const double p = done ? 1 : _progress(elapsed);
    // The scale goes before the offset, so a delegate that hears scrollViewDidScroll already finds
    // the matching content size. From scale 1 to 3, a share of 0.25 gives 1.5.
    if (_motion == Motion::Zoom) applyZoom(done ? _zoomToScale : _zoomFromScale + GFFloat((_zoomToScale - _zoomFromScale) * p));
    setContentOffset(done ? _motionTo
                          : GFPoint{_motionFrom.x + GFFloat((_motionTo.x - _motionFrom.x) * p),
                                    _motionFrom.y + GFFloat((_motionTo.y - _motionFrom.y) * p)});
    // Asked again because setContentOffset calls the delegate, which may have stopped the motion.
    if (_motion == Motion::Zoom)
        uxTellDelegate(_delegate, OB_SEL("scrollViewDidZoom:"), [&](UXScrollViewDelegate* d) { d->scrollViewDidZoom(this); });
    if (done) stopMotion(true);
}

// Ends whatever motion runs; with none, nothing is reported. True means the target was reached,
// false that something else took over.
void UXScrollView::stopMotion(bool finished) {
    if (_frameTimer) _frameTimer->invalidate();
    _frameTimer = nullptr;
    Motion kind = _motion;
    _motion = Motion::None;
    if (kind == Motion::None) return;
    // The completion and the delegate may drop the last reference to the view, which is still used
    // after them.
    Ref<UXScrollView> keep(this);
    // Taken out before app code runs, so it is called once, and a completion stored by a new
    // animation started from there is not mistaken for it.
    OffsetCompletion completion = std::exchange(_offsetCompletion, nullptr);
    if (kind == Motion::Deceleration) _decelerating = false;
    updateTrackingMode();
    // A broken-off motion tells its completion but sends no end message to the delegate, and
    // leaves the bars for whatever interrupted it.
    if (!finished) {
        if (completion) completion(false);
        return;
    }
    // The end message depends on the kind; the last branch below is left for the scroll to top.
    showIndicators(false);
    if (kind == Motion::Deceleration)
        uxTellDelegate(_delegate, OB_SEL("scrollViewDidEndDecelerating:"),
                       [&](UXScrollViewDelegate* d) { d->scrollViewDidEndDecelerating(this); });
    else if (kind == Motion::Animation) {
        uxTellDelegate(_delegate, OB_SEL("scrollViewDidEndScrollingAnimation:"),
                       [&](UXScrollViewDelegate* d) { d->scrollViewDidEndScrollingAnimation(this); });
        if (completion) completion(true);
    }
    else if (kind == Motion::Zoom)
        uxTellDelegate(_delegate, OB_SEL("scrollViewDidEndZooming:withView:atScale:"), [&](UXScrollViewDelegate* d) {
            d->scrollViewDidEndZooming_withView_atScale(this, zoomingView(), _zoomScale);
        });
    else
        uxTellDelegate(_delegate, OB_SEL("scrollViewDidScrollToTop:"),
                       [&](UXScrollViewDelegate* d) { d->scrollViewDidScrollToTop(this); });
}

// --- Zoom ------------------------------------------------------------------------------------------------------

UXView* UXScrollView::zoomingView() const {
    // The delegate is asked afresh on each call. Without a delegate, or without an answer, the
    // result is null and the scroll view does not zoom by pinch.
    return uxAskDelegate(_delegate, OB_SEL("viewForZoomingInScrollView:"), static_cast<UXView*>(nullptr),
                         [&](UXScrollViewDelegate* d) { return d->viewForZoomingInScrollView(const_cast<UXScrollView*>(this)); });
}

void UXScrollView::setMinimumZoomScale(GFFloat scale) {
    if (refuse("zoom scale", {scale})) return;
    _minimumZoom = std::clamp(scale, minimumZoomLimit, maximumZoomLimit);
    // Raising the minimum above the maximum takes the maximum along, because clamping a scale
    // needs them in order: a minimum of 2 over a maximum of 1 makes both 2. The current scale is
    // left alone.
    _maximumZoom = std::max(_maximumZoom, _minimumZoom);
}

void UXScrollView::setMaximumZoomScale(GFFloat scale) {
    if (refuse("zoom scale", {scale})) return;
    _maximumZoom = std::clamp(scale, minimumZoomLimit, maximumZoomLimit);
    // The other way round: a maximum below the minimum pulls the minimum down.
    _minimumZoom = std::min(_minimumZoom, _maximumZoom);
}

// Scales the zooming view and makes the content size match. Without such a view the scale is
// merely noted.
void UXScrollView::applyZoom(GFFloat scale) {
    UXView* view = zoomingView();
    _zoomScale = scale;
    if (!view) return;
    GFSize size = view->bounds().size;
    view->setTransform(GFAffineTransformMakeScale(scale, scale));
    // The transform scales about the centre, so the centre is moved to keep the top left at the
    // content's origin: a 200 × 100 view at scale 2 is centred at (200, 100) and covers 400 × 200.
    view->setCenter({size.width * scale / 2, size.height * scale / 2});
    _contentSize = {size.width * scale, size.height * scale};
    setNeedsLayout();
}

// Clamps for a scale that is not applied yet. An animated zoom needs its final offset in advance,
// while _contentSize and so clampedOffset still describe the old scale.
GFPoint UXScrollView::offsetClampedAtScale(GFPoint offset, GFFloat scale) const {
    GFSize content = _contentSize;
    if (UXView* view = zoomingView()) content = {view->bounds().size.width * scale, view->bounds().size.height * scale};
    GFPoint min = minimumContentOffset();
    GFSize b = bounds().size;
    GFPoint max{std::max(min.x, content.width + _adjustedInset.right - b.width),
                std::max(min.y, content.height + _adjustedInset.bottom - b.height)};
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

// Zooms to the scale with the offset; animated, both move together over 0.3 s, easing in and out, the
// delegate hearing "scrollViewDidZoom:" at each frame and "scrollViewDidEndZooming:withView:atScale:"
// at the end.
void UXScrollView::zoomTo(GFFloat scale, GFPoint offset, bool animated) {
    stopMotion(false);
    if (!animated) {
        // Applied first, since clampedOffset reads the content size this sets.
        applyZoom(scale);
        setContentOffset(clampedOffset(offset));
        uxTellDelegate(_delegate, OB_SEL("scrollViewDidZoom:"), [&](UXScrollViewDelegate* d) { d->scrollViewDidZoom(this); });
        return;
    }
    // Starts from the scale reached so far, so a zoom that interrupts another goes on from there
    // without a jump.
    _zoomFromScale = _zoomScale;
    _zoomToScale = scale;
    startMotion(offset, animationDuration, curveProgress(UXMediaTimingFunctionEaseInEaseOut, animationDuration), Motion::Zoom);
}

void UXScrollView::setZoomScale_animated(GFFloat scale, bool animated) {
    if (refuse("zoom scale", {scale})) return;
    // The offset is worked out for the scale that will really be used, not the one asked for.
    const GFFloat kept = std::clamp(scale, _minimumZoom, _maximumZoom);
    zoomTo(kept, offsetClampedAtScale(contentOffset(), kept), animated);
}

void UXScrollView::zoomToRect_animated(GFRect rect, bool animated) {
    if (refuse("rectangle", {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}) || GFRectIsEmpty(rect)) return;
    GFSize b = bounds().size;
    // The smaller ratio shows the whole rectangle: 100 × 100 in bounds of 300 × 600 gives min(3,
    // 6) = 3. Empty rectangles were turned away above, so neither division is by 0.
    GFFloat scale = std::clamp(std::min(b.width / rect.size.width, b.height / rect.size.height), _minimumZoom, _maximumZoom);
    // The rectangle is in the zooming view's own points (the content's at scale 1).
    GFPoint centre{GFRectGetMidX(rect) * scale, GFRectGetMidY(rect) * scale};
    // Centres the rectangle as far as the limits allow: with its middle at (150, 150) and scale 3,
    // the centre is (450, 450) and the offset (300, 150) before clamping.
    zoomTo(scale, offsetClampedAtScale({centre.x - b.width / 2, centre.y - b.height / 2}, scale), animated);
}

// Zooms about the point where the pinch began, which stays under the same spot of the view while
// the limits permit.
void UXScrollView::handlePinch(UXPinchGestureRecognizer* pinch) {
    UXGestureRecognizerState state = pinch->state();
    if (state == UXGestureRecognizerStateBegan) {
        UXView* view = zoomingView();
        // The pinch can begin for another target although this view cannot zoom; _zooming then
        // stays false and later events are ignored.
        if (!view || _maximumZoom <= _minimumZoom) return;
        stopMotion(false);
        // Held weakly for the end message, which names the view the zoom began with, or null if it
        // is gone.
        _zoomView = Weak<UXView>(view);
        _zooming = true;
        _zoomStartScale = _zoomScale;
        _zoomAnchorContent = pinch->locationInView(this);
        GFPoint o = contentOffset();
        // The location is in the bounds' coordinates, which move with the content; taking off the
        // offset gives the distance from the view's top left on screen.
        _zoomAnchorInView = {_zoomAnchorContent.x - o.x, _zoomAnchorContent.y - o.y};
        uxTellDelegate(_delegate, OB_SEL("scrollViewWillBeginZooming:withView:"),
                       [&](UXScrollViewDelegate* d) { d->scrollViewWillBeginZooming_withView(this, view); });
    }
    if (!_zooming) return;
    if (state == UXGestureRecognizerStateBegan || state == UXGestureRecognizerStateChanged) {
        // Measured from the scale at the start, as the pinch reports its total. The limits are
        // firm, with no stretch past them.
        GFFloat scale = std::clamp(_zoomStartScale * pinch->scale(), _minimumZoom, _maximumZoom);
        applyZoom(scale);
        GFFloat ratio = scale / _zoomStartScale;
        // With the anchor at 200 in the content and 50 in the view, doubling the scale puts it at
        // 400, so the offset becomes 350. The scale is applied before this because the clamp needs
        // the new content size.
        setContentOffset(clampedOffset(
            {_zoomAnchorContent.x * ratio - _zoomAnchorInView.x, _zoomAnchorContent.y * ratio - _zoomAnchorInView.y}));
        uxTellDelegate(_delegate, OB_SEL("scrollViewDidZoom:"), [&](UXScrollViewDelegate* d) { d->scrollViewDidZoom(this); });
        return;
    }
    // Any other state ends the zoom at the scale reached, whether the pinch ended or was
    // cancelled.
    _zooming = false;
    Ref<UXView> view = _zoomView.lock();
    uxTellDelegate(_delegate, OB_SEL("scrollViewDidEndZooming:withView:atScale:"), [&](UXScrollViewDelegate* d) {
        d->scrollViewDidEndZooming_withView_atScale(this, view.get(), _zoomScale);
    });
}

// --- Indicators -----------------------------------------------------------------------------------------------

void UXScrollView::setShowsVerticalScrollIndicator(bool on) {
    _showsVertical = on;
    // The layout it asks for runs updateIndicators, which hides or shows the bar.
    setNeedsLayout();
}

void UXScrollView::setShowsHorizontalScrollIndicator(bool on) {
    _showsHorizontal = on;
    setNeedsLayout();
}

void UXScrollView::setIndicatorStyle(UXScrollViewIndicatorStyle style) {
    _indicatorStyle = style;
    Ref<UXColor> c = style == UXScrollViewIndicatorStyleWhite ? UXColor::colorWithWhite_alpha(1, 0.5)
                                                              : UXColor::colorWithWhite_alpha(0, 0.35);
    _vertical->setBackgroundColor(c);
    _horizontal->setBackgroundColor(c);
}

// Shortens and shifts the bars' tracks; the scroll limits do not depend on these insets.
void UXScrollView::setScrollIndicatorInsets(GFEdgeInsets insets) {
    if (refuse("indicator inset", {insets.top, insets.left, insets.bottom, insets.right})) return;
    _indicatorInsets = insets;
    setNeedsLayout();
}

// Alpha says whether the bars show at this moment, while updateIndicators hides a bar whose axis
// has nowhere to scroll. Both must allow a bar for it to be seen.
void UXScrollView::showIndicators(bool visible) {
    _vertical->setAlpha(visible && _showsVertical ? 1 : 0);
    _horizontal->setAlpha(visible && _showsHorizontal ? 1 : 0);
}

void UXScrollView::flashScrollIndicators() {
    showIndicators(true);
    Weak<UXScrollView> weak(this);
    OBRunLoop::mainRunLoop()->addTimer_forMode(
        OBTimer::makeWithFireDate(OBDate::withTimeIntervalSinceReferenceDate(now() + 0.5), 0, false,
                                  [weak](OBTimer*) {
                                      Ref<UXScrollView> s = weak.lock();
                                      // A motion or a drag that began within the half second needs
                                      // the bars and will hide them itself when it ends.
                                      if (s && s->_motion == Motion::None && !s->_dragging) s->showIndicators(false);
                                  })
            .get(),
        OBRunLoopCommonModes);
}

// Places both bars from the offset and the limits.
void UXScrollView::updateIndicators() {
    GFRect b = bounds();
    GFPoint min = minimumContentOffset(), max = maximumContentOffset();
    // Returns the bar's distance along the track and its length. With 500 visible of 1000, a track
    // of 494 and an offset halfway between the limits, the length is 247 and the distance 123.5.
    auto place = [](GFFloat visible, GFFloat content, GFFloat offset, GFFloat lo, GFFloat hi, GFFloat track) {
        GFFloat length = std::max(indicatorMinimumLength, track * visible / std::max(content, visible));
        // The least length gives way to a track shorter than itself, so the bar does not stick
        // out.
        length = std::min(length, track);
        // Limits that coincide would divide by 0. The clamp holds the bar at the end of its track
        // while the content is pulled past an edge.
        GFFloat fraction = hi > lo ? std::clamp((offset - lo) / (hi - lo), GFFloat(0), GFFloat(1)) : 0;
        return std::pair<GFFloat, GFFloat>{(track - length) * fraction, length};
    };
    GFFloat vTrack = b.size.height - _indicatorInsets.top - _indicatorInsets.bottom - 2 * indicatorMargin;
    auto [vy, vh] = place(b.size.height, _contentSize.height, b.origin.y, min.y, max.y, vTrack);
    _vertical->setHidden(!_showsVertical || max.y <= min.y);
    // The bounds' origin is added because subviews lie in the content's coordinates; without it
    // the bars would scroll away with the content.
    _vertical->setFrame({{b.origin.x + b.size.width - indicatorThickness - indicatorMargin - _indicatorInsets.right,
                          b.origin.y + _indicatorInsets.top + indicatorMargin + vy},
                         {indicatorThickness, vh}});
    GFFloat hTrack = b.size.width - _indicatorInsets.left - _indicatorInsets.right - 2 * indicatorMargin;
    auto [hx, hw] = place(b.size.width, _contentSize.width, b.origin.x, min.x, max.x, hTrack);
    _horizontal->setHidden(!_showsHorizontal || max.x <= min.x);
    _horizontal->setFrame({{b.origin.x + _indicatorInsets.left + indicatorMargin + hx,
                            b.origin.y + b.size.height - indicatorThickness - indicatorMargin - _indicatorInsets.bottom},
                           {hw, indicatorThickness}});
    // Subviews added later would cover the bars, so these are brought back to the front, vertical
    // first. The check leaves the order alone when they are already the last two.
    const auto& subs = subviews();
    if (subs.size() >= 2 && (subs[subs.size() - 1] != _horizontal || subs[subs.size() - 2] != _vertical)) {
        bringSubviewToFront(_vertical.get());
        bringSubviewToFront(_horizontal.get());
    }
}

void UXScrollView::impl_layoutSubviews() {
    updateAdjustedContentInset();  // the bounds' size decides which axes scroll
    // Comes second because the bars are placed by limits that depend on the adjusted inset.
    updateIndicators();
}

// --- Scroll to top ---------------------------------------------------------------------------------------------

bool UXScrollView::scrollToTopInWindow(UXWindow* window) {
    // Searches the window's views depth first, parents before children and siblings in subview
    // order, and skips hidden views with everything in them. The first scroll view with
    // _scrollsToTop set is the one asked.
    if (!window) return false;
    std::function<UXScrollView*(UXView*)> find = [&](UXView* v) -> UXScrollView* {
        if (v->isHidden()) return nullptr;
        if (auto* s = dynamic_cast<UXScrollView*>(v); s && s->_scrollsToTop) return s;
        for (const auto& sub : v->subviews())
            if (UXScrollView* s = find(sub.get())) return s;
        return nullptr;
    };
    Ref<UXScrollView> s(find(window));
    if (!s) return false;
    // A delegate that gives no answer counts as agreeing. If it declines, the result is false and
    // no other scroll view is tried.
    bool allowed = uxAskDelegate(s->_delegate, OB_SEL("scrollViewShouldScrollToTop:"), true,
                                 [&](UXScrollViewDelegate* d) { return d->scrollViewShouldScrollToTop(s.get()); });
    if (!allowed) return false;
    s->stopMotion(false);
    // Goes to the top that the adjusted inset allows and keeps x where it is. The kind ToTop makes
    // the end reach the delegate as scrollViewDidScrollToTop.
    s->startMotion({s->contentOffset().x, s->minimumContentOffset().y}, animationDuration,
                   curveProgress(UXMediaTimingFunctionEaseInEaseOut, animationDuration), Motion::ToTop);
    return true;
}

// The curve travels as a 32-bit value by name, as the accessibility layers check it.
static void setContentOffsetWithCurve(OBObject* self, OBSel, GFPoint offset, double duration, int32_t curve) {
    static_cast<UXScrollView*>(self)->_setContentOffset_duration_animationCurve(offset, duration,
                                                                               UXViewAnimationCurve(curve));
}

// Names the methods for the runtime. The names sent by obSend in this file must appear here letter
// for letter, as must handlePan: and handlePinch:, which impl_initWithFrame gives the recognizers
// as their actions. A method whose public form sends its selector is registered with its impl_
// function; registering the public form instead would make it send to itself without end.
void UXScrollView::obRegister(OBRegistry& r) {
    r.def<UXScrollView, UXView>("UXScrollView")
        .exposed("contentOffset", &UXScrollView::contentOffset)
        .function("_setContentOffset:duration:animationCurve:", setContentOffsetWithCurve)
        .property("contentSize", &UXScrollView::contentSize, &UXScrollView::setContentSize)
        .property("contentInset", &UXScrollView::contentInset, &UXScrollView::setContentInset)
        .exposed("adjustedContentInset", &UXScrollView::adjustedContentInset)
        .exposed("delegate", &UXScrollView::delegateObject)
        .exposed("isTracking", &UXScrollView::isTracking)
        .exposed("isDragging", &UXScrollView::isDragging)
        .exposed("isDecelerating", &UXScrollView::isDecelerating)
        .exposed("isZooming", &UXScrollView::isZooming)
        .exposed("panGestureRecognizer", &UXScrollView::panGestureRecognizer)
        .exposed("pinchGestureRecognizer", &UXScrollView::pinchGestureRecognizer)
        .property("pagingEnabled", &UXScrollView::isPagingEnabled, &UXScrollView::setPagingEnabled)
        // Dispatched: the accessibility layer records what the app asks for.
        .exposed("scrollEnabled", &UXScrollView::isScrollEnabled)
        .exposed("isScrollEnabled", &UXScrollView::isScrollEnabled)
        // The part of the content on screen, and an offset put back inside the content after a jump.
        .exposed("visibleBounds", &UXScrollView::visibleBounds)
        .exposed("_adjustContentOffsetIfNecessary", &UXScrollView::_adjustContentOffsetIfNecessary)
        .dispatched("setScrollEnabled:", &UXScrollView::impl_setScrollEnabled)
        .property("bounces", &UXScrollView::bounces, &UXScrollView::setBounces)
        .property("scrollsToTop", &UXScrollView::scrollsToTop, &UXScrollView::setScrollsToTop)
        .property("decelerationRate", &UXScrollView::decelerationRate, &UXScrollView::setDecelerationRate)
        .property("zoomScale", &UXScrollView::zoomScale, &UXScrollView::setZoomScale)
        .property("minimumZoomScale", &UXScrollView::minimumZoomScale, &UXScrollView::setMinimumZoomScale)
        .property("maximumZoomScale", &UXScrollView::maximumZoomScale, &UXScrollView::setMaximumZoomScale)
        .exposed("setZoomScale:animated:", &UXScrollView::setZoomScale_animated)
        .exposed("zoomToRect:animated:", &UXScrollView::zoomToRect_animated)
        .exposed("scrollRectToVisible:animated:", &UXScrollView::scrollRectToVisible_animated)
        .exposed("flashScrollIndicators", &UXScrollView::flashScrollIndicators)
        .exposed("handlePan:", &UXScrollView::handlePan)
        .exposed("handlePinch:", &UXScrollView::handlePinch)
        .dispatched("initWithFrame:", &UXScrollView::impl_initWithFrame)
        .dispatched("safeAreaInsetsDidChange", &UXScrollView::impl_safeAreaInsetsDidChange)
        .dispatched("adjustedContentInsetDidChange", &UXScrollView::impl_adjustedContentInsetDidChange)
        .dispatched("setContentOffset:", &UXScrollView::impl_setContentOffset)
        .dispatched("setContentOffset:animated:", &UXScrollView::impl_setContentOffset_animated)
        .dispatched("setDelegate:", &UXScrollView::impl_setDelegate)
        .dispatched("layoutSubviews", &UXScrollView::impl_layoutSubviews)
        .dispatched("touchesShouldCancelInContentView:", &UXScrollView::impl_touchesShouldCancel)
        .dispatched("touchesShouldBegin:withEvent:inContentView:", &UXScrollView::impl_touchesShouldBegin)
        .dispatched("gestureRecognizerShouldBegin:", &UXScrollView::impl_gestureRecognizerShouldBegin);
}
