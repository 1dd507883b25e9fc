#pragma once
// A view whose bounds origin (the content offset) moves over a larger
// content: dragged by its pan recognizer, pinched by its pinch recognizer
// onto the delegate's zooming view, decelerating, bouncing and paging, with
// animated offsets, scroll indicators and scroll-to-top on a status-bar tap.
//
// Motion: when the finger lifts with a velocity v (points a second), the
// speed falls by the rate each millisecond (0.998 normal, 0.99 fast) until it
// is 5 points a second, so the offset travels v · (1 − 5/|v|) / (1000 ·
// ln(1 / rate)) points, to a target the delegate may move and that is kept
// within the content (a moved target is reached in 0.3 s, easing out). Past an edge
// the drag moves at half the finger's pace when the view bounces (it springs
// back over 0.3 s when lifted); a paging view settles over 0.3 s on the page
// the flick points to (faster than 200 points a second) or the nearest.
// Animated offsets run 0.3 s ease in and out. Each frame is a 60 Hz timer of
// the main run loop in the common modes, which include the tracking mode.
// Zoom scales stay within 0.01 … 200.

#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXPinchGestureRecognizer.h"
#include "platform/ui/UXScrollViewDelegate.h"
#include "platform/ui/UXView.h"

#include <functional>
#include <string_view>

// The mode the main run loop is in while a scroll view or a control tracks a finger, and while a drag
// decelerates (one of the common modes): a timer of the default mode alone waits until it is over.
inline constexpr std::string_view UXTrackingRunLoopMode = "UXTrackingRunLoopMode";
// Enter and leave it in pairs; it is made one of the common modes first, so the main queue is served.
void UXEnterTrackingRunLoopMode();
void UXLeaveTrackingRunLoopMode();

inline constexpr GFFloat UXScrollViewDecelerationRateNormal = 0.998;
inline constexpr GFFloat UXScrollViewDecelerationRateFast = 0.99;

// How the safe area adds to the content inset: scrollable axes adds it along the axes the content scrolls
// on; automatic does too, and above and below always for a controller's view in a navigation or tab bar
// controller.
enum UXScrollViewContentInsetAdjustmentBehavior : int64_t {
    UXScrollViewContentInsetAdjustmentAutomatic = 0,
    UXScrollViewContentInsetAdjustmentScrollableAxes = 1,
    UXScrollViewContentInsetAdjustmentNever = 2,
    UXScrollViewContentInsetAdjustmentAlways = 3,
};

enum UXScrollViewIndicatorStyle : int64_t {
    UXScrollViewIndicatorStyleDefault = 0,
    UXScrollViewIndicatorStyleBlack = 1,
    UXScrollViewIndicatorStyleWhite = 2,
};

class UXScrollView;

// The scroll view's own pan: it also tells the scroll view when fingers come down and lift.
class UXScrollViewPanGestureRecognizer : public UXPanGestureRecognizer {
public:
    UXScrollViewPanGestureRecognizer() = default;
    static void obRegister(OBRegistry&);

private:
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);
    void impl_reset();
    UXScrollView* scrollView() const;
};

class UXScrollView : public UXView {
public:
    static constexpr GFFloat minimumZoomLimit = 0.01;
    static constexpr GFFloat maximumZoomLimit = 200;
    static constexpr double settleDuration = 0.3;
    static constexpr double animationDuration = 0.3;
    static constexpr GFFloat stopSpeed = 5;
    static constexpr GFFloat pagingFlickSpeed = 200;

    static Ref<UXScrollView> make(GFRect frame = GFRectZero) { return makeWithFrame<UXScrollView>(frame); }
    UXScrollView() = default;
    ~UXScrollView() override;

    UXScrollViewDelegate* delegate() const;
    OBObject* delegateObject() const { return _delegate.object().get(); }
    // Dispatched, so subclasses keep their own delegate view of the object.
    void setDelegate(OBObject* delegate);
    const OBWeakDelegate<UXScrollViewDelegate>& weakDelegate() const noexcept { return _delegate; }

    // --- Content ----------------------------------------------------------------------------
    // Values that are not numbers are refused with a log line; the old value stays.
    GFPoint contentOffset() const { return bounds().origin; }
    // Dispatched, both: a subclass that overrides either is reached through any pointer.
    void setContentOffset(GFPoint offset);
    void setContentOffset_animated(GFPoint offset, bool animated);
    // As setContentOffset:animated:, then the completion once: finished when the offset got there (at once
    // unanimated), not finished when the move was cut short (another motion, a drag, an unanimated offset, the
    // view going away).
    using OffsetCompletion = std::function<void(bool finished)>;
    void setContentOffset_animated_completionBlock(GFPoint offset, bool animated, OffsetCompletion completion);
    // An animated offset is under way.
    bool isScrollAnimating() const noexcept { return _motion == Motion::Animation; }
    // Cuts an animated offset short where it stands (its completion hears it did not finish).
    void stopScrollingAnimation() {
        if (_motion == Motion::Animation) stopMotion(false);
    }
    void _setContentOffset_duration_animationCurve(GFPoint offset, double duration, UXViewAnimationCurve curve);
    GFSize contentSize() const noexcept { return _contentSize; }
    void setContentSize(GFSize size);
    GFEdgeInsets contentInset() const noexcept { return _contentInset; }
    void setContentInset(GFEdgeInsets inset);
    // The inset the offset limits come from: the content inset plus the safe area as the behaviour
    // says, so content starts below a navigation bar above the view and can scroll clear of it. When
    // it changes, an offset that stood at the top (or left) edge moves with the edge.
    GFEdgeInsets adjustedContentInset() const noexcept { return _adjustedInset; }
    UXScrollViewContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const noexcept { return _insetAdjustment; }
    void setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentBehavior behavior);
    // Dispatched: after the adjusted inset changed; tells the delegate
    // "scrollViewDidChangeAdjustedContentInset:".
    void adjustedContentInsetDidChange();
    void scrollRectToVisible_animated(GFRect rect, bool animated);
    // The smallest and largest offsets the content allows.
    GFPoint minimumContentOffset() const;
    GFPoint maximumContentOffset() const;

    // --- Behaviour -----------------------------------------------------------------------------
    bool isScrollEnabled() const noexcept { return _scrollEnabled; }
    // The bounds without the content inset: the part of the content the reader sees.
    GFRect visibleBounds() const;
    // Moves the offset back inside the content when it lies past an edge.
    void _adjustContentOffsetIfNecessary();
    void setScrollEnabled(bool on);
    bool isPagingEnabled() const noexcept { return _pagingEnabled; }
    void setPagingEnabled(bool on) { _pagingEnabled = on; }
    bool bounces() const noexcept { return _bounces; }
    void setBounces(bool on) { _bounces = on; }
    bool alwaysBounceVertical() const noexcept { return _alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool on) { _alwaysBounceVertical = on; }
    bool alwaysBounceHorizontal() const noexcept { return _alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool on) { _alwaysBounceHorizontal = on; }
    bool isDirectionalLockEnabled() const noexcept { return _directionalLock; }
    void setDirectionalLockEnabled(bool on) { _directionalLock = on; }
    GFFloat decelerationRate() const noexcept { return _decelerationRate; }
    void setDecelerationRate(GFFloat rate);
    bool scrollsToTop() const noexcept { return _scrollsToTop; }
    void setScrollsToTop(bool on) { _scrollsToTop = on; }
    // Content touches wait until the pan fails (or reach the content at once).
    bool delaysContentTouches() const noexcept { return _pan->delaysTouchesBegan(); }
    void setDelaysContentTouches(bool on) { _pan->setDelaysTouchesBegan(on); }
    // A drag that begins cancels the content's touches. Content that already has the touch (content
    // touches not delayed) keeps it when this is off, or when touchesShouldCancelInContentView: says NO.
    bool canCancelContentTouches() const noexcept { return _pan->cancelsTouchesInView(); }
    void setCanCancelContentTouches(bool on) { _pan->setCancelsTouchesInView(on); }
    // Dispatched: YES unless the view is a control.
    bool touchesShouldCancelInContentView(UXView* view);
    // Dispatched, asked as touches are about to begin in a view of the content: NO keeps them (and
    // what follows of them) from that view; the scroll view's drag still sees them. YES here.
    bool touchesShouldBegin_withEvent_inContentView(const UXTouchSet& touches, UXEvent* event, UXView* view);

    // --- State --------------------------------------------------------------------------------
    bool isTracking() const noexcept { return _tracking; }
    bool isDragging() const noexcept { return _dragging; }
    // A finger that comes down on a decelerating view stops it, and the view still counts as
    // decelerating until that finger lifts or drags: the touch that stopped a scroll is no tap on
    // the content.
    bool isDecelerating() const noexcept { return _decelerating || _caughtDeceleration; }
    bool isZooming() const noexcept { return _zooming; }
    // An animated zoom (setZoomScale:animated:, zoomToRect:animated:) is under way.
    bool isZoomAnimating() const noexcept { return _motion == Motion::Zoom; }
    bool isZoomBouncing() const noexcept { return false; }
    UXPanGestureRecognizer* panGestureRecognizer() const noexcept { return _pan.get(); }
    // Where a running paged deceleration settles; the current offset when none runs.
    GFPoint pageDecelerationTarget() const noexcept {
        return _motion == Motion::Deceleration && _pagingEnabled ? _motionTo : contentOffset();
    }
    // It zooms only while the delegate gives a view to zoom and the limits differ.
    UXPinchGestureRecognizer* pinchGestureRecognizer() const;

    // --- Zoom ----------------------------------------------------------------------------------
    GFFloat minimumZoomScale() const noexcept { return _minimumZoom; }
    void setMinimumZoomScale(GFFloat scale);
    GFFloat maximumZoomScale() const noexcept { return _maximumZoom; }
    void setMaximumZoomScale(GFFloat scale);
    GFFloat zoomScale() const noexcept { return _zoomScale; }
    void setZoomScale(GFFloat scale) { setZoomScale_animated(scale, false); }
    void setZoomScale_animated(GFFloat scale, bool animated);
    // The rectangle of the zooming view (in its own points) fills the bounds as far as the limits let it,
    // its centre in the middle.
    void zoomToRect_animated(GFRect rect, bool animated);
    bool bouncesZoom() const noexcept { return _bouncesZoom; }
    void setBouncesZoom(bool on) { _bouncesZoom = on; }

    // --- Indicators ----------------------------------------------------------------------------
    bool showsVerticalScrollIndicator() const noexcept { return _showsVertical; }
    void setShowsVerticalScrollIndicator(bool on);
    bool showsHorizontalScrollIndicator() const noexcept { return _showsHorizontal; }
    void setShowsHorizontalScrollIndicator(bool on);
    UXScrollViewIndicatorStyle indicatorStyle() const noexcept { return _indicatorStyle; }
    void setIndicatorStyle(UXScrollViewIndicatorStyle style);
    GFEdgeInsets scrollIndicatorInsets() const noexcept { return _indicatorInsets; }
    void setScrollIndicatorInsets(GFEdgeInsets insets);
    void flashScrollIndicators();
    UXView* verticalScrollIndicator() const noexcept { return _vertical.get(); }
    UXView* horizontalScrollIndicator() const noexcept { return _horizontal.get(); }

    // --- Scroll to top -----------------------------------------------------------------------------
    // The first visible scroll view of the window (front to back, depth first) that scrolls to
    // top and whose delegate agrees scrolls its content to the top, animated; YES when one did.
    static bool scrollToTopInWindow(UXWindow* window);

    // --- The recognizers' calls ----------------------------------------------------------------------
    void handlePan(UXPanGestureRecognizer* pan);
    void handlePinch(UXPinchGestureRecognizer* pinch);
    void fingersDidTouchDown();
    void fingersDidLift();

    static void obRegister(OBRegistry&);

protected:
    // The offset kept within the content (and the bounce allowance when rubber-banding).
    GFPoint clampedOffset(GFPoint offset) const;
    void impl_layoutSubviews();

private:
    using Progress = std::function<double(double elapsed)>;  // 0…1 of the way, given seconds since the start
    enum class Motion { None, Deceleration, Animation, ToTop, Zoom };

    void impl_initWithFrame(GFRect frame);
    void impl_safeAreaInsetsDidChange();
    void impl_adjustedContentInsetDidChange();
    void updateAdjustedContentInset();
    void updateTrackingMode();
    void impl_setContentOffset(GFPoint offset);
    void impl_setScrollEnabled(bool on);
    void impl_setContentOffset_animated(GFPoint offset, bool animated);
    void impl_setDelegate(OBObject* delegate);
    bool impl_touchesShouldCancel(UXView* view);
    bool impl_touchesShouldBegin(const UXTouchSet& touches, UXEvent* event, UXView* view);
    bool impl_gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer);
    void startMotion(GFPoint to, double duration, Progress progress, Motion kind);
    void stepMotion();
    void stopMotion(bool finished);
    void endDrag(GFPoint velocity);
    GFPoint rubberBanded(GFPoint desired) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    GFPoint pageTarget(GFPoint velocity) const;
    GFPoint freeTarget(GFPoint velocity, double* duration) const;
    void applyZoom(GFFloat scale);
    // The offset the content allows when the zooming view is at the scale.
    GFPoint offsetClampedAtScale(GFPoint offset, GFFloat scale) const;
    void zoomTo(GFFloat scale, GFPoint offset, bool animated);
    UXView* zoomingView() const;
    void showIndicators(bool visible);
    void updateIndicators();
    static bool refuse(const char* what, std::initializer_list<GFFloat> values);

    OBWeakDelegate<UXScrollViewDelegate> _delegate;
    GFSize _contentSize{};
    GFEdgeInsets _contentInset{};
    GFEdgeInsets _adjustedInset{};
    UXScrollViewContentInsetAdjustmentBehavior _insetAdjustment = UXScrollViewContentInsetAdjustmentAutomatic;
    bool _scrollEnabled = true;
    bool _pagingEnabled = false;
    bool _bounces = true;
    bool _alwaysBounceVertical = false;
    bool _alwaysBounceHorizontal = false;
    bool _directionalLock = false;
    bool _scrollsToTop = true;
    bool _bouncesZoom = true;
    GFFloat _decelerationRate = UXScrollViewDecelerationRateNormal;
    bool _tracking = false;
    bool _dragging = false;
    bool _decelerating = false;
    bool _caughtDeceleration = false;  // a finger stopped a deceleration and is still down
    bool _zooming = false;
    bool _holdsTrackingMode = false;  // the main run loop runs in the tracking mode for this view
    int _lockedAxis = 0;  // 0 none, 1 horizontal, 2 vertical
    GFPoint _dragStartOffset{};
    Ref<UXScrollViewPanGestureRecognizer> _pan;
    Ref<UXPinchGestureRecognizer> _pinch;
    GFFloat _minimumZoom = 1, _maximumZoom = 1, _zoomScale = 1;
    GFFloat _zoomStartScale = 1;
    GFFloat _zoomFromScale = 1, _zoomToScale = 1;  // an animated zoom's
    GFPoint _zoomAnchorContent{}, _zoomAnchorInView{};
    Weak<UXView> _zoomView;
    bool _showsVertical = true, _showsHorizontal = true;
    UXScrollViewIndicatorStyle _indicatorStyle = UXScrollViewIndicatorStyleDefault;
    GFEdgeInsets _indicatorInsets{};
    Ref<UXView> _vertical, _horizontal;
    // The running motion.
    Motion _motion = Motion::None;
    GFPoint _motionFrom{}, _motionTo{};
    double _motionStart = 0, _motionDuration = 0;
    Progress _progress;
    Ref<OBTimer> _frameTimer;
    OffsetCompletion _offsetCompletion;  // the running animated offset's
    uint64_t _motionSerial = 0;          // counts the motions started
};
