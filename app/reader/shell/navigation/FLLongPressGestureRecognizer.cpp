#include "app/reader/shell/navigation/FLLongPressGestureRecognizer.h"

#include "app/reader/shell/navigation/FLLongPressGestureRecognizerDelegate.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"

OB_REGISTERS(FLLongPressGestureRecognizer);

bool FLLongPressGestureRecognizer::canTransitionToRecognizedState() {
    OBWeakDelegate<FLLongPressGestureRecognizerDelegate> delegate(weakDelegate().object());
    return uxAskDelegate(delegate, OB_SEL("flLongPressGestureCanTransitionToRecognizedState:"), true,
                         [&](FLLongPressGestureRecognizerDelegate* d) {
                             return d->flLongPressGestureCanTransitionToRecognizedState(this);
                         });
}

void FLLongPressGestureRecognizer::impl_touchesBegan(const UXTouchSet& touches, UXEvent* event) {
    obSendSuper<void>(this, obClassOf<UXLongPressGestureRecognizer>(), OB_SEL("touchesBegan:withEvent:"), touches, event);
    if (state() == UXGestureRecognizerStatePossible && !canTransitionToRecognizedState())
        setState(UXGestureRecognizerStateFailed);
}

void FLLongPressGestureRecognizer::obRegister(OBRegistry& r) {
    r.def<FLLongPressGestureRecognizer, UXLongPressGestureRecognizer>("FLLongPressGestureRecognizer")
        .dispatched("touchesBegan:withEvent:", &FLLongPressGestureRecognizer::impl_touchesBegan);
    r.protocol("FLLongPressGestureRecognizerDelegate")
        .inherits("UXGestureRecognizerDelegate")
        .required<bool(FLLongPressGestureRecognizer*)>("flLongPressGestureCanTransitionToRecognizedState:");
}
