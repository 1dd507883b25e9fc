// RVDInteractiveCanvasController: pinch zoom of the canvas and animated changes of the view scale, with the
// delegate told of each as it happens (it keeps its paging, guides and page pictures in step with the scale).

#include "RVDInteractiveCanvasController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Every change of scale here becomes a pair, a scale and a content offset in bounds points at that
// scale, put on the canvas by applyViewScaleAndOffset. A pinch applies its steps directly; when
// the fingers lift, the scale it settles on goes through the animated setter, as a double tap's
// detent does. Pinches and animations share the view's scale and offset, so each stops a running
// animation before it takes over. The anchor recorded as a pinch begins serves its steps and the
// settling after it.
OB_REGISTERS_FN(obRegisterRVDInteractiveCanvasControllerZoom);

namespace {

// Offsets are divided by the scale further down, so zero, negative, infinite and NaN values must
// be turned away first.
bool usableScale(GFFloat scale) { return std::isfinite(scale) && scale > 0; }

}  // namespace

// Stored as given even above the maximum, so the two limits can be set in either order: with a
// maximum of 2, a minimum of 3 acts as 2, and as 3 again once the maximum is raised to 4.
void RVDInteractiveCanvasController::setMinimumPinchViewScale(GFFloat scale) {
    if (usableScale(scale)) _minimumPinchViewScale = scale;
}

void RVDInteractiveCanvasController::setMaximumPinchViewScale(GFFloat scale) {
    if (usableScale(scale)) _maximumPinchViewScale = scale;
}

// The scale and the geometry come before the offset, because setContentOffset keeps the offset
// inside the content, whose extent in bounds points follows the scale.
void RVDInteractiveCanvasController::applyViewScaleAndOffset(GFFloat scale, GFPoint offset) {
    // A call that only moves the view leaves the scale alone and need not block on a running pass.
    if (scale != viewScale()) waitForThreadedLayoutAndRender();  // the reps follow their layouts
    _zooming = true;
    canvas()->setViewScale(scale);
    updateViewGeometry();
    setContentOffset(offset);
    _zooming = false;
    // Only asks for a layout soon, so a run of zoom steps does not lay out synchronously at each
    // one.
    layoutInvalidated();
}

// The offset that keeps the canvas point under the fingers where it stood when they came down.
GFPoint RVDInteractiveCanvasController::pinchOffsetForScale(GFFloat scale) const {
    // For example, a point at unscaled x 100, seen at scale 1 with offset 40, stands at 60 in the
    // frame. At scale 2 the offset is 100 * 2 - 60 = 140, and the point, now at 200, still stands
    // at 60.
    return {_pinchAnchorUnscaled.x * scale - _pinchAnchorInFrame.x, _pinchAnchorUnscaled.y * scale - _pinchAnchorInFrame.y};
}

// A pinch refused at its beginning leaves _pinching false, so its later changes and its end are
// ignored.
void RVDInteractiveCanvasController::handleCanvasPinch(UXPinchGestureRecognizer* pinch) {
    if (!pinch || _tornDown) return;
    switch (pinch->state()) {
    case UXGestureRecognizerStateBegan: {
        const GFFloat lo = std::min(_minimumPinchViewScale, _maximumPinchViewScale);
        if (!_allowsPinchZoom || std::fabs(_maximumPinchViewScale - lo) < 1e-9 || !usableScale(viewScale())) return;
        // Stopped before the scale and offset are read; another frame of it would move the canvas
        // away from the anchor.
        if (_zoomAnimation) _zoomAnimation->stop();
        waitForThreadedLayoutAndRender();
        const GFPoint inCanvas = pinch->locationInView(_canvasView.get());
        if (!RVDIsFinitePoint(inCanvas)) return;
        _pinching = true;
        _pinchStartScale = viewScale();
        _pinchAnchorUnscaled = convertBoundsToUnscaledPoint(inCanvas);
        const GFPoint offset = contentOffset();
        // The location in the canvas view counts from the content's origin; taking off the offset
        // gives the place on screen, which stays fixed for the whole pinch.
        _pinchAnchorInFrame = {inCanvas.x - offset.x, inCanvas.y - offset.y};
        tellDelegate("interactiveCanvasControllerWillZoom:");
        break;
    }
    case UXGestureRecognizerStateChanged: {
        if (!_pinching) return;
        // The recognizer's scale is counted from the start of the gesture, so it multiplies the
        // starting scale, not the current one: from 1.5, a factor of 2 asks for 3.
        const GFFloat wanted = _pinchStartScale * pinch->scale();
        if (!usableScale(wanted)) return;
        // The lower bound is capped again because std::clamp needs its bounds in order. The offset
        // is then worked out from the limited scale, so the content does not drift once the
        // range's end is reached.
        const GFFloat scale = std::clamp(wanted, std::min(_minimumPinchViewScale, _maximumPinchViewScale), _maximumPinchViewScale);
        applyViewScaleAndOffset(scale, pinchOffsetForScale(scale));
        static const OBSel isZooming = obSel("interactiveCanvasControllerIsZooming:viewScale:");
        if (Ref<OBObject> d = _delegate.lock(); d && obRespondsToSelector(d.get(), isZooming))
            obSend<void>(d.get(), isZooming, static_cast<OBObject*>(this), double(scale));
        break;
    }
    // A cancelled pinch is not undone: it settles from the scale it reached, like a finished one.
    case UXGestureRecognizerStateEnded:
    case UXGestureRecognizerStateCancelled:
        if (_pinching) finishPinch();
        break;
    default: break;
    }
}

// The fingers lift: the delegate hears the zoom is over, then the canvas settles on the scale the delegate
// picks (a detent), about the same point.
void RVDInteractiveCanvasController::finishPinch() {
    // Cleared first, so a delegate asking dynamicallyZooming() from the call below no longer sees
    // a pinch.
    _pinching = false;
    tellDelegate("interactiveCanvasControllerDidZoom:");
    const GFFloat current = viewScale();
    GFFloat settle = current;
    static const OBSel adjust = obSel("interactiveCanvasController:adjustViewScale:");
    if (Ref<OBObject> d = _delegate.lock(); d && obRespondsToSelector(d.get(), adjust))
        settle = obSend<double>(d.get(), adjust, static_cast<OBObject*>(this), double(current));
    // Without an answer from the delegate, settle equals current and the canvas stays where the
    // fingers left it.
    if (!usableScale(settle) || std::fabs(settle - current) < 1e-6) return;
    setViewScale_contentOffset_clampOffset_animated(settle, pinchOffsetForScale(settle), true, true);
}

void RVDInteractiveCanvasController::setViewScale_contentOffset_clampOffset_animated(GFFloat scale, GFPoint offset, bool clamp,
                                                                                    bool animated) {
    setViewScale_contentOffset_clampOffset_animationDuration_forceAnimation_completion(scale, offset, clamp,
                                                                                      animated ? kZoomAnimationDuration : 0,
                                                                                      animated, nullptr);
}

void RVDInteractiveCanvasController::setViewScale_contentOffset_clampOffset_animationDuration_forceAnimation_completion(
    GFFloat scale, GFPoint offset, bool clamp, double duration, bool forceAnimation, std::function<void(bool)> completion) {
    // Refused before anything is stopped, so an unusable request leaves a running zoom going and
    // tells only its own completion.
    if (_tornDown || !usableScale(scale) || !RVDIsFinitePoint(offset)) {
        if (completion) completion(false);
        return;
    }
    static const OBSel clampSel = obSel("interactiveCanvasController:clampContentOffset:forViewScale:");
    if (Ref<OBObject> d = _delegate.lock(); clamp && d && obRespondsToSelector(d.get(), clampSel)) {
        const GFPoint clamped = obSend<GFPoint>(d.get(), clampSel, static_cast<OBObject*>(this), offset, double(scale));
        if (RVDIsFinitePoint(clamped)) offset = clamped;
    }
    // A zoom that a new one replaces ends unfinished, so whoever waits on it is not left waiting.
    if (_zoomAnimation) _zoomAnimation->stop();
    // The slot is emptied before the call, so the old completion cannot be found there and called
    // a second time.
    if (std::function<void(bool)> previous = std::exchange(_zoomCompletion, nullptr)) previous(false);
    if (!std::isfinite(duration) || duration < 0) duration = 0;
    // A NaN, infinite or negative duration has become 0 by now and so takes this immediate path,
    // even when animation is forced.
    if (!forceAnimation || duration <= 0) {
        applyViewScaleAndOffset(scale, offset);
        if (completion) completion(true);
        return;
    }
    _zoomCompletion = std::move(completion);

    static const OBSel willAnimate = obSel("interactiveCanvasController:willAnimateToViewScale:withDuration:unscaledContentOffset:");
    if (Ref<OBObject> d = _delegate.lock(); d && obRespondsToSelector(d.get(), willAnimate))
        obSend<void>(d.get(), willAnimate, static_cast<OBObject*>(this), double(scale), duration,
                     GFPoint{offset.x / scale, offset.y / scale});
    // The visible area's top left and the scale move together, evenly.
    const GFFloat fromScale = viewScale();
    // Corners are compared in unscaled points, which mean the same at both scales: offset 300 at
    // scale 2 is corner 150.
    const GFPoint fromCorner = visibleUnscaledRect().origin, toCorner{offset.x / scale, offset.y / scale};
    const GFSize size = _scrollView->bounds().size;
    // Captures by value, as the animation runs it after this call has returned. A location names
    // the centre, so half the visible size is added: halfway from corner 50 at scale 1 to corner
    // 150 at scale 2, the corner is 100 and the scale 1.5; with a width of 600 the centre is 100 +
    // 600 / 3 = 300.
    auto frame = [=](double elapsed) {
        const double t = duration > 0 ? std::clamp(elapsed / duration, 0.0, 1.0) : 1.0;
        const GFFloat s = fromScale + (scale - fromScale) * t;
        const GFPoint corner{fromCorner.x + (toCorner.x - fromCorner.x) * t, fromCorner.y + (toCorner.y - fromCorner.y) * t};
        return RVDContentLocation::contentLocationWithUnscaledPoint_viewScale(
            {corner.x + size.width / (2 * s), corner.y + size.height / (2 * s)}, s);
    };
    _zoomAnimation = RVDContinuousContentPathAnimation::makeWithTickBlock_isFinishedBlock(
        frame, [duration](double elapsed) { return elapsed >= duration; });
    // The controller holds the animation, so its blocks refer back weakly rather than keep the
    // controller alive.
    Weak<RVDInteractiveCanvasController> weak(this);
    _zoomAnimation->startWithApply_completion(
        [weak](RVDContentLocation* location) {
            // Turns the centre back into an offset: 300 * 1.5 - 600 / 2 = 150, which is corner 100
            // at scale 1.5.
            if (Ref<RVDInteractiveCanvasController> icc = weak.lock(); icc && location)
                icc->applyViewScaleAndOffset(location->viewScale(),
                                             {location->unscaledPoint().x * location->viewScale() - icc->_scrollView->bounds().size.width / 2,
                                              location->unscaledPoint().y * location->viewScale() - icc->_scrollView->bounds().size.height / 2});
        },
        [weak, scale, offset] {
            Ref<RVDInteractiveCanvasController> icc = weak.lock();
            if (!icc) return;
            // Taken out before the delegate is told; a zoom started from that call would otherwise
            // report this finished one as replaced.
            std::function<void(bool)> done = std::exchange(icc->_zoomCompletion, nullptr);
            if (!icc->_tornDown) {
                // Applies the exact target, so the result does not depend on when the last frame
                // fell.
                icc->applyViewScaleAndOffset(scale, offset);
                icc->tellDelegate("interactiveCanvasControllerDidAnimateViewScale:");
            }
            // The flag is read again here, so a teardown during the delegate's call makes the
            // answer false.
            if (done) done(!icc->_tornDown);
        });
}

bool RVDInteractiveCanvasController::zoomToNextDetentAtUnscaledPoint(GFPoint point) {
    const GFFloat lo = std::min(_minimumPinchViewScale, _maximumPinchViewScale), hi = _maximumPinchViewScale;
    const GFFloat current = viewScale();
    if (_tornDown || !_allowsPinchZoom || hi - lo < 1e-9 || !usableScale(current) || !RVDIsFinitePoint(point)) return false;
    // Scales this close count as the same detent.
    constexpr GFFloat tolerance = 0.01;
    // The direction is kept between taps and turns only near the ends. With a range of 1 to 3, a
    // canvas at 2.995 starts zooming out, while one at 2 goes on the way it was going.
    if (current >= hi - tolerance) _detentsZoomIn = false;
    else if (current <= lo + tolerance) _detentsZoomIn = true;
    GFFloat next = _detentsZoomIn ? hi : lo;
    static const OBSel detent = obSel("nextCanvasViewScaleDetentForProposedViewScale:greater:");
    if (Ref<OBObject> d = _delegate.lock(); d && obRespondsToSelector(d.get(), detent))
        next = obSend<double>(d.get(), detent, double(next), _detentsZoomIn);
    if (!usableScale(next)) return false;
    // The delegate's detent is held to the range; if that leaves the scale as it is, the tap
    // counts as not zooming.
    next = std::clamp(next, lo, hi);
    if (std::fabs(next - current) < 1e-6) return false;
    // The tapped point stays where it is in the scroll view's frame.
    const GFPoint inBounds = convertUnscaledToBoundsPoint(point), offset = contentOffset();
    const GFPoint inFrame{inBounds.x - offset.x, inBounds.y - offset.y};
    // The same sum as for a pinch, but from local values, so the pinch's anchor is untouched. Near
    // the content's edge, keeping the offset inside the content can still shift the tapped point.
    setViewScale_contentOffset_clampOffset_animated(next, {point.x * next - inFrame.x, point.y * next - inFrame.y}, true, true);
    return true;
}

// Adds to the class's registration. The minimum is read through its getter, so a lookup by name
// also gets the capped value.
void obRegisterRVDInteractiveCanvasControllerZoom(OBRegistry& r) {
    using C = RVDInteractiveCanvasController;
    r.extend<C>()
        .property("allowsPinchZoom", &C::allowsPinchZoom, &C::setAllowsPinchZoom)
        .property("minimumPinchViewScale", &C::minimumPinchViewScale, &C::setMinimumPinchViewScale)
        .property("maximumPinchViewScale", &C::maximumPinchViewScale, &C::setMaximumPinchViewScale)
        .exposed("handleCanvasPinch:", &C::handleCanvasPinch)
        .exposed("zoomToNextDetentAtUnscaledPoint:", &C::zoomToNextDetentAtUnscaledPoint)
        .exposed("setViewScale:contentOffset:clampOffset:animated:", &C::setViewScale_contentOffset_clampOffset_animated);
}
