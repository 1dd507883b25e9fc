/*
 * Adds two decisions to the toolkit's long press: whether it may start, and whether a move can
 * still fail it. The first is put to the delegate after the superclass has handled the touch going
 * down. The second rests on the pending state the superclass keeps.
 */
#include "app/reader/shell/navigation/FLLongPressGestureRecognizer.h"

#include "app/reader/shell/navigation/FLLongPressGestureRecognizerDelegate.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"

OB_REGISTERS(FLLongPressGestureRecognizer);

bool FLLongPressGestureRecognizer::canTransitionToRecognizedState() {
    // The delegate object is wrapped again under the reader's own protocol, so one that adopts
    // only the toolkit's is not asked and the answer stays true.
    OBWeakDelegate<FLLongPressGestureRecognizerDelegate> delegate(weakDelegate().object());
    return uxAskDelegate(delegate, OB_SEL("flLongPressGestureCanTransitionToRecognizedState:"), true,
                         [&](FLLongPressGestureRecognizerDelegate* d) {
                             return d->flLongPressGestureCanTransitionToRecognizedState(this);
                         });
}

void FLLongPressGestureRecognizer::impl_touchesBegan(const UXTouchSet& touches, UXEvent* event) {
    obSendSuper<void>(this, obClassOf<UXLongPressGestureRecognizer>(), OB_SEL("touchesBegan:withEvent:"), touches, event);
    // Asked only while the superclass leaves the press possible, so a press already failed or
    // begun is not overruled.
    if (state() == UXGestureRecognizerStatePossible && !canTransitionToRecognizedState())
        setState(UXGestureRecognizerStateFailed);
}

void FLLongPressGestureRecognizer::impl_touchesMoved(const UXTouchSet& touches, UXEvent* event) {
    // Pressed long enough and only waiting its turn: a move is the drag it was pressed for, not a failure.
    if (state() == UXGestureRecognizerStatePossible && pendingState()) return;
    obSendSuper<void>(this, obClassOf<UXLongPressGestureRecognizer>(), OB_SEL("touchesMoved:withEvent:"), touches, event);
}

void FLLongPressGestureRecognizer::obRegister(OBRegistry& r) {
    r.def<FLLongPressGestureRecognizer, UXLongPressGestureRecognizer>("FLLongPressGestureRecognizer")
        .dispatched("touchesBegan:withEvent:", &FLLongPressGestureRecognizer::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &FLLongPressGestureRecognizer::impl_touchesMoved);
    r.protocol("FLLongPressGestureRecognizerDelegate")
        .inherits("UXGestureRecognizerDelegate")
        .required<bool(FLLongPressGestureRecognizer*)>("flLongPressGestureCanTransitionToRecognizedState:");
}
