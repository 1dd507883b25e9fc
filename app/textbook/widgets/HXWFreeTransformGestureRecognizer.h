#pragma once
// The two-finger free transform: pinch scale, turn and pan in one affine
// transform that pivots about the point between the fingers. Owned (a view's
// own recognizer with the free transform controller as target and delegate) or
// dispatched (made by the engine's gesture dispatcher, whose target assigns the
// free-transform delegate for one gesture; it is cleared again when the
// gesture fails, is cancelled or resets). With rubber-banding the scale grows
// logarithmically, the turn and the pan by half.

#include "HXWFreeTransformGestureRecognizerDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureRecognizerOf.h"
#include "platform/ui/UXGestureRecognizer.h"

class OBRegistry;
class UXTouch;
class UXView;

class HXWFreeTransformGestureRecognizer : public RVDGestureRecognizerOf<UXGestureRecognizer> {
public:
    // "initWithTarget:action:"
    static Ref<HXWFreeTransformGestureRecognizer> make(OBObject* target, OBSel action) {
        return makeWithTarget_action<HXWFreeTransformGestureRecognizer>(target, action);
    }
    // "initWithGestureDispatcher:gestureKind:"
    static Ref<HXWFreeTransformGestureRecognizer> makeWithGestureDispatcher_gestureKind(RVDGestureDispatcher* dispatcher,
                                                                                       std::string kind) {
        return makeKinded<HXWFreeTransformGestureRecognizer>(dispatcher, std::move(kind));
    }
    ~HXWFreeTransformGestureRecognizer() override;

    UXTouch* touch1() const noexcept { return _touch1.get(); }
    void setTouch1(UXTouch* touch) { _touch1 = Ref<UXTouch>(touch); }
    UXTouch* touch2() const noexcept { return _touch2.get(); }
    void setTouch2(UXTouch* touch) { _touch2 = Ref<UXTouch>(touch); }
    GFPoint initialLocation1() const noexcept { return _initialLocation1; }
    void setInitialLocation1(GFPoint p) { _initialLocation1 = p; }
    GFPoint initialLocation2() const noexcept { return _initialLocation2; }
    void setInitialLocation2(GFPoint p) { _initialLocation2 = p; }
    GFPoint initialDelta() const noexcept { return mInitialDelta; }
    void setInitialDelta(GFPoint p) { mInitialDelta = p; }
    GFPoint centerPoint() const noexcept { return _centerPoint; }
    void setCenterPoint(GFPoint p) { _centerPoint = p; }
    GFAffineTransform transform() const noexcept { return _transform; }
    GFPoint previousTranslation() const noexcept { return mPreviousTranslation; }
    void setPreviousTranslation(GFPoint p) { mPreviousTranslation = p; }
    // Not held: where every location is measured; it must not move with the gesture.
    UXView* unmovingParentView() const;
    void setUnmovingParentView(UXView* view);
    bool isReady() const noexcept { return mReady; }
    void setReady(bool ready) { mReady = ready; }
    // Not held.
    HXWFreeTransformGestureRecognizerDelegate* freeTransformDelegate() const;
    OBObject* freeTransformDelegateObject() const;
    void setFreeTransformDelegate(OBObject* delegate) { _freeTransformDelegate.set(delegate); }
    bool useGestureViewForReCentering() const noexcept { return _useGestureViewForReCentering; }
    void setUseGestureViewForReCentering(bool on) { _useGestureViewForReCentering = on; }
    double scale() const noexcept { return _scale; }
    void setScale(double s) { _scale = s; }
    double angle() const noexcept { return _angle; }
    void setAngle(double a) { _angle = a; }
    uint64_t movements() const noexcept { return _movements; }
    void setMovements(uint64_t n) { _movements = n; }
    GFPoint previousLocation1() const noexcept { return _previousLocation1; }
    void setPreviousLocation1(GFPoint p) { _previousLocation1 = p; }
    GFPoint previousLocation2() const noexcept { return _previousLocation2; }
    void setPreviousLocation2(GFPoint p) { _previousLocation2 = p; }
    GFPoint location1() const noexcept { return _location1; }
    void setLocation1(GFPoint p) { _location1 = p; }
    GFPoint location2() const noexcept { return _location2; }
    void setLocation2(GFPoint p) { _location2 = p; }

    // "recenterOnTargetWithRectInView:": with both touches, from their places in the recognizer's view.
    void recenterOnTargetWithRectInView(GFRect rect);
    // "recenterOnTargetWithRectInView:withTouchPoint:withTouchPoint:"
    void recenterOnTargetWithRectInView_withTouchPoint_withTouchPoint(GFRect rect, GFPoint a, GFPoint b);
    // "transformWithScale:angle:": scale and turn about the initial midpoint, then the pan.
    GFAffineTransform transformWithScale_angle(double scale, double angle) const;
    void updateAngle();  // "updateAngle"
    void cancel();       // "cancel"

    static void obRegister(OBRegistry&);

private:
    friend class UXGestureRecognizer;
    friend class RVDGestureRecognizerOf<UXGestureRecognizer>;
    HXWFreeTransformGestureRecognizer() = default;

    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);
    void impl_reset();

    bool shouldRubberband() const;
    bool tracksTouchesOf(const UXEvent* event) const;
    void startTracking();
    void tryToBegin();
    void updateTransform();
    void updateScale();
    void failWithState(UXGestureRecognizerState state);
    void clearDynamicDelegate();

    Ref<UXTouch> _touch1, _touch2;
    GFPoint _initialLocation1{}, _initialLocation2{};
    GFPoint mInitialDelta{};
    GFPoint _centerPoint{};
    GFAffineTransform _transform = GFAffineTransformIdentity;
    GFPoint mPreviousTranslation{};
    Weak<UXView> _unmovingParentView;
    bool mReady = false;
    OBWeakDelegate<HXWFreeTransformGestureRecognizerDelegate> _freeTransformDelegate;
    bool _useGestureViewForReCentering = false;
    double _scale = 1;
    double _angle = 0;
    uint64_t _movements = 0;
    GFPoint _previousLocation1{}, _previousLocation2{};
    GFPoint _location1{}, _location2{};
};
