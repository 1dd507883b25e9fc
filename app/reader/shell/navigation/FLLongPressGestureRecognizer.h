#pragma once
// The reader's long press: a toolkit long press whose delegate may refuse it
// the moment a touch goes down (a finger curl only starts near a page edge).
// Once held for its minimum duration it counts as pressed: while it waits for
// another recognizer to fail (a tap at the page edge), the finger may move
// on, and that move is what makes the tap give way.

#include "platform/ui/UXLongPressGestureRecognizer.h"

class FLLongPressGestureRecognizer : public UXLongPressGestureRecognizer {
public:
    FLLongPressGestureRecognizer() = default;
    static Ref<FLLongPressGestureRecognizer> makeWithTarget_action(OBObject* target, OBSel action) {
        return UXGestureRecognizer::makeWithTarget_action<FLLongPressGestureRecognizer>(target, action);
    }
    // YES unless a delegate of the reader's protocol answers NO.
    bool canTransitionToRecognizedState();

    static void obRegister(OBRegistry&);

private:
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
};
