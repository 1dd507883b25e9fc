#pragma once
// What the free-transform recognizer asks before it begins and while it runs.

class HXWFreeTransformGestureRecognizer;

class HXWFreeTransformGestureRecognizerDelegate {
public:
    virtual ~HXWFreeTransformGestureRecognizerDelegate() = default;
    // "freeTransformGestureRecognizerShouldDelayRecognizeUntilScaleChange:": begin only once the scale is not 1.
    virtual bool freeTransformGestureRecognizerShouldDelayRecognizeUntilScaleChange(HXWFreeTransformGestureRecognizer*) = 0;
    // "freeTransformGestureRecognizerShouldRubberband:": damp scale, turn and pan.
    virtual bool freeTransformGestureRecognizerShouldRubberband(HXWFreeTransformGestureRecognizer*) = 0;
    // "freeTransformGestureRecognizerShouldAllowPinchDown:": a scale below 1 may begin.
    virtual bool freeTransformGestureRecognizerShouldAllowPinchDown(HXWFreeTransformGestureRecognizer*) = 0;
    // "freeTransformGestureRecognizerShouldAllowPinchUp:": a scale above 1 may begin.
    virtual bool freeTransformGestureRecognizerShouldAllowPinchUp(HXWFreeTransformGestureRecognizer*) = 0;
};
