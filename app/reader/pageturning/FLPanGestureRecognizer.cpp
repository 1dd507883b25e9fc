#include "FLPanGestureRecognizer.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <cmath>

OB_REGISTERS(FLPanGestureRecognizer);

GFPoint FLPanGestureRecognizer::startLocationInView(const UXView* view) const {
    if (!view || !view->window()) return _startInWindow;
    return view->convertPoint_fromView(_startInWindow, nullptr);
}

void FLPanGestureRecognizer::cancelRecognizing() {
    const UXGestureRecognizerState s = state();
    if (s == UXGestureRecognizerStateBegan || s == UXGestureRecognizerStateChanged) setState(UXGestureRecognizerStateCancelled);
    else if (s == UXGestureRecognizerStatePossible) setState(UXGestureRecognizerStateFailed);
}

void FLPanGestureRecognizer::impl_touchesBegan(const UXTouchSet& touches, UXEvent* event) {
    if (!_started && !touches.empty()) {
        _startInWindow = touches.front()->locationInView(nullptr);
        _started = true;
    }
    obSendSuper<void>(this, obClassOf<UXPanGestureRecognizer>(), OB_SEL("touchesBegan:withEvent:"), touches, event);
}

void FLPanGestureRecognizer::impl_touchesMoved(const UXTouchSet& touches, UXEvent* event) {
    // Until the finger has gone far enough from its side the pan does not begin.
    if (state() == UXGestureRecognizerStatePossible && !touches.empty() && view()) {
        const GFPoint start = startLocationInView(view()), at = touches.front()->locationInView(view());
        const bool leftSide = start.x < view()->bounds().size.width / 2;
        const GFFloat threshold = leftSide ? _leftThreshold : _rightThreshold;
        if (std::hypot(at.x - start.x, at.y - start.y) < threshold) return;
    }
    obSendSuper<void>(this, obClassOf<UXPanGestureRecognizer>(), OB_SEL("touchesMoved:withEvent:"), touches, event);
}

void FLPanGestureRecognizer::impl_reset() {
    _started = false;
    obSendSuper<void>(this, obClassOf<UXPanGestureRecognizer>(), OB_SEL("reset"));
}

void FLPanGestureRecognizer::obRegister(OBRegistry& r) {
    using C = FLPanGestureRecognizer;
    r.def<C, UXPanGestureRecognizer>("FLPanGestureRecognizer")
        .dispatched("touchesBegan:withEvent:", &C::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &C::impl_touchesMoved)
        .dispatched("reset", &C::impl_reset)
        .exposed("startLocationInView:", &C::startLocationInView)
        .exposed("cancelRecognizing", &C::cancelRecognizing)
        .property("leftSideMovementThreshold", &C::leftSideMovementThreshold, &C::setLeftSideMovementThreshold)
        .property("rightSideMovementThreshold", &C::rightSideMovementThreshold, &C::setRightSideMovementThreshold);
}
