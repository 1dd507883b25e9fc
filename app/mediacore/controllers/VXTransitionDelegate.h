#pragma once
// An observer of a transition's start and end; every message is optional.

#include "platform/draw/GFGeometry.h"

class UXView;
class VXTransition;

class VXTransitionDelegate {
public:
    virtual ~VXTransitionDelegate() = default;
    // "transitionWillStart:"
    virtual void transitionWillStart(VXTransition*) {}
    // "transitionDidStart:"
    virtual void transitionDidStart(VXTransition*) {}
    // "transitionDidComplete:finished:"
    virtual void transitionDidComplete_finished(VXTransition*, bool) {}
    // "transitionRectInView:transition:"
    virtual GFRect transitionRectInView_transition(UXView*, VXTransition*) { return GFRectZero; }
};
