#pragma once
// Follows an expand or collapse run. Every message is optional and receives the
// controller; unanswered ones are never sent.

class OBObject;

class HXAnimationControllerObserver {
public:
    virtual ~HXAnimationControllerObserver() = default;
    virtual void animationControllerSetupTarget(OBObject*) {}     // "animationControllerSetupTarget:"
    virtual void animationControllerTeardownTarget(OBObject*) {}  // "animationControllerTeardownTarget:"
    // YES: this observer sets destination and layers from its set-up, before anything is read.
    virtual bool animationControllerSetsDestination(OBObject*) { return false; }  // "animationControllerSetsDestination:"
    virtual void animationControllerWillPresent(OBObject*) {}                       // "animationControllerWillPresent:"
    virtual void animationControllerWillAddContentAnimations(OBObject*) {}
    // "animationControllerDidAddContentAnimations:uniformTargetScale:"
    virtual void animationControllerDidAddContentAnimations_uniformTargetScale(OBObject*, double) {}
    virtual void animationControllerDidPresent(OBObject*) {}            // "animationControllerDidPresent:"
    virtual void animationControllerDidPresentPostCommit(OBObject*) {}  // "animationControllerDidPresentPostCommit:"
    // "animationController:updateWhitePointAdaptivtyStyleWithDuration:"
    virtual void animationController_updateWhitePointAdaptivtyStyleWithDuration(OBObject*, double) {}
};
