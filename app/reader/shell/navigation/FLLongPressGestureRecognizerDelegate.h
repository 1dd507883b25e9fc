#pragma once
// What the reader's long press asks its delegate as a touch goes down: NO
// makes it fail at once, so the touch goes to whoever else wants it.

#include "platform/ui/UXGestureRecognizerDelegate.h"

class FLLongPressGestureRecognizer;

class FLLongPressGestureRecognizerDelegate : public UXGestureRecognizerDelegate {
public:
    // "flLongPressGestureCanTransitionToRecognizedState:"
    virtual bool flLongPressGestureCanTransitionToRecognizedState(FLLongPressGestureRecognizer* recognizer) = 0;
};
