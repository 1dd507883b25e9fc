#pragma once
// What the timeout drag asks its delegate as a touch goes down: how far that
// touch must move (along x or along y) before the drag begins.

#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"

class HXTimeoutDragGestureRecognizer;
class UXTouch;

class HXTimeoutDragGestureRecognizerDelegate : public UXGestureRecognizerDelegate {
public:
    // "dragGestureRecognizer:requiredMovementForTouch:"
    virtual GFPoint dragGestureRecognizer_requiredMovementForTouch(HXTimeoutDragGestureRecognizer* recognizer, UXTouch* touch) = 0;
};
