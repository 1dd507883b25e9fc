/*
 * Turns the force of a single touch into calls on the previewing context: peek, commit or dismiss.
 * Touch-down and moves both go through pressed(), which compares the force fraction with the
 * context's two thresholds; the recognizer state remembers whether a preview is up.
 */
#include "platform/ui/UXPreviewGestureRecognizer.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXTouch.h"

OB_REGISTERS(UXPreviewGestureRecognizer);

void UXPreviewGestureRecognizer::impl_touchesBegan(const UXTouchSet& touches, UXEvent*) {
    if (touches.size() != 1 || state() != UXGestureRecognizerStatePossible) setState(UXGestureRecognizerStateFailed);
    else pressed(*touches.front());
}

void UXPreviewGestureRecognizer::impl_touchesMoved(const UXTouchSet& touches, UXEvent*) {
    if (!touches.empty()) pressed(*touches.front());
}

void UXPreviewGestureRecognizer::pressed(const UXTouch& touch) {
    // The strong reference keeps the context alive while its delegate runs inside peek or commit.
    Ref<UXPreviewingContext> context = _context.lock();
    if (!context) return;
    GFFloat fraction = touch.force() / touch.maximumPossibleForce();
    if (state() == UXGestureRecognizerStatePossible && fraction >= UXPreviewingContext::peekForceFraction) {
        // The state follows the context's answer. After a refusal it is Failed, so later moves
        // match neither branch below and cannot peek again.
        if (context->peekAtLocation(touch.locationInView(context->sourceView()))) setState(UXGestureRecognizerStateBegan);
        else setState(UXGestureRecognizerStateFailed);
        // One sample does one step: a touch already past the commit threshold peeks now and
        // commits on a later move.
        return;
    }
    bool peeking = state() == UXGestureRecognizerStateBegan || state() == UXGestureRecognizerStateChanged;
    if (peeking && fraction >= UXPreviewingContext::commitForceFraction) {
        context->commit();
        setState(UXGestureRecognizerStateEnded);
    } else if (peeking) {
        setState(UXGestureRecognizerStateChanged);
    }
}

void UXPreviewGestureRecognizer::impl_touchesEnded(const UXTouchSet&, UXEvent*) {
    bool peeking = state() == UXGestureRecognizerStateBegan || state() == UXGestureRecognizerStateChanged;
    // Lifted before a preview showed: the context has nothing to take down.
    if (!peeking) {
        setState(UXGestureRecognizerStateFailed);
        return;
    }
    if (Ref<UXPreviewingContext> context = _context.lock()) context->dismiss();
    setState(UXGestureRecognizerStateEnded);
}

// A cancelled press goes the way of a lifted finger: an open preview is dismissed, not committed.
void UXPreviewGestureRecognizer::impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event) {
    impl_touchesEnded(touches, event);
}

void UXPreviewGestureRecognizer::obRegister(OBRegistry& r) {
    r.def<UXPreviewGestureRecognizer, UXGestureRecognizer>("UXPreviewGestureRecognizer")
        .dispatched("touchesBegan:withEvent:", &UXPreviewGestureRecognizer::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &UXPreviewGestureRecognizer::impl_touchesMoved)
        .dispatched("touchesEnded:withEvent:", &UXPreviewGestureRecognizer::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &UXPreviewGestureRecognizer::impl_touchesCancelled);
}
