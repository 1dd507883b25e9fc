/*
 * Follows one finger through the touch callbacks and settles on recognised or failed. The began
 * step asks the supplied hit test for a field and rep and stores them with the start point and
 * time; the moved and ended steps measure against those. The finger count lasts until reset, while
 * the stored hit outlives it for the action to read.
 */
#include "RVWPHyperlinkGestureRecognizer.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/ui/UXTouch.h"

OB_REGISTERS(RVWPHyperlinkGestureRecognizer);

Ref<RVWPHyperlinkGestureRecognizer> RVWPHyperlinkGestureRecognizer::makeWithTarget_action_hitTest(OBObject* target, OBSel action,
                                                                                                 HitTest hitTest) {
    Ref<RVWPHyperlinkGestureRecognizer> r = makeWithTarget_action<RVWPHyperlinkGestureRecognizer>(target, action);
    r->_hitTest = std::move(hitTest);
    return r;
}

void RVWPHyperlinkGestureRecognizer::impl_touchesBegan(const UXTouchSet& touches, UXEvent*) {
    // The count adds up across calls, so a second finger fails the gesture whether it lands with
    // the first or in a later call.
    _down += int(touches.size());
    if (_down > 1 || touches.empty()) return setState(UXGestureRecognizerStateFailed);
    UXTouch* touch = touches.front().get();
    // The old hit is cleared before the new test, so a touch that lands on no link does not leave
    // the previous link readable.
    _tapHold = false;
    _field = nullptr;
    _rep = nullptr;
    _start = touch->locationInView(nullptr);
    _startTime = touch->timestamp();
    RVWPRep* rep = nullptr;
    RVWPHyperlinkField* field = _hitTest ? _hitTest(touch->locationInView(view()), &rep) : nullptr;
    if (!field || !rep) return setState(UXGestureRecognizerStateFailed);
    _field = Ref<RVWPHyperlinkField>(field);
    _rep = Ref<RVWPRep>(rep);
}

void RVWPHyperlinkGestureRecognizer::impl_touchesMoved(const UXTouchSet& touches, UXEvent*) {
    // Distance is taken from the start point, not from the last move, so slow drift adds up.
    // Exactly 10 still passes; 10.5 fails.
    for (const auto& t : touches)
        if (distance(t->locationInView(nullptr), _start) > kAllowableMovement) return setState(UXGestureRecognizerStateFailed);
}

void RVWPHyperlinkGestureRecognizer::impl_touchesEnded(const UXTouchSet& touches, UXEvent*) {
    if (touches.empty() || !_field) return setState(UXGestureRecognizerStateFailed);
    // Set before the state changes, so an action run on recognition reads this touch's value. Down
    // at 2.0 and up at 2.5 is a tap-hold; up at 2.4 is not.
    _tapHold = touches.front()->timestamp() - _startTime >= kTapHoldDuration;
    setState(UXGestureRecognizerStateRecognized);
}

void RVWPHyperlinkGestureRecognizer::impl_touchesCancelled(const UXTouchSet&, UXEvent*) {
    setState(UXGestureRecognizerStateFailed);
}

// The hit stays readable after the action; the next touch replaces it.
void RVWPHyperlinkGestureRecognizer::impl_reset() { _down = 0; }

void RVWPHyperlinkGestureRecognizer::obRegister(OBRegistry& r) {
    r.def<RVWPHyperlinkGestureRecognizer, UXGestureRecognizer>("RVWPHyperlinkGestureRecognizer")
        .factory({})
        .exposed("hitField", &RVWPHyperlinkGestureRecognizer::hitField)
        .exposed("hitRep", &RVWPHyperlinkGestureRecognizer::hitRep)
        .exposed("wasTapHold", &RVWPHyperlinkGestureRecognizer::wasTapHold)
        .dispatched("touchesBegan:withEvent:", &RVWPHyperlinkGestureRecognizer::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &RVWPHyperlinkGestureRecognizer::impl_touchesMoved)
        .dispatched("touchesEnded:withEvent:", &RVWPHyperlinkGestureRecognizer::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &RVWPHyperlinkGestureRecognizer::impl_touchesCancelled)
        .dispatched("reset", &RVWPHyperlinkGestureRecognizer::impl_reset);
}
