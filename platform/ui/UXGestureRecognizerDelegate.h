#pragma once
// What a gesture recognizer asks its delegate. Every message is optional: a
// delegate registers those it implements, and unanswered ones are never sent.

class UXGestureRecognizer;
class UXTouch;

class UXGestureRecognizerDelegate {
public:
    virtual ~UXGestureRecognizerDelegate() = default;
    // "gestureRecognizerShouldBegin:"
    virtual bool gestureRecognizerShouldBegin(UXGestureRecognizer*) { return true; }
    // "gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:"
    virtual bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(UXGestureRecognizer*,
                                                                                      UXGestureRecognizer*) {
        return false;
    }
    // "gestureRecognizer:shouldRequireFailureOfGestureRecognizer:"
    virtual bool gestureRecognizer_shouldRequireFailureOfGestureRecognizer(UXGestureRecognizer*, UXGestureRecognizer*) {
        return false;
    }
    // "gestureRecognizer:shouldBeRequiredToFailByGestureRecognizer:"
    virtual bool gestureRecognizer_shouldBeRequiredToFailByGestureRecognizer(UXGestureRecognizer*,
                                                                             UXGestureRecognizer*) {
        return false;
    }
    // "gestureRecognizer:shouldReceiveTouch:"
    virtual bool gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer*, UXTouch*) { return true; }
};
