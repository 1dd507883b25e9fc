/*
 * Defines the abstract interface between the guided pan's controller and the places it can settle.
 * A well is first told where the pan begins, then asked for weights and locations as the movement
 * grows, and at release for a rating and an animation. Four numbers stay on the well between these
 * calls, and the rating rules read two of them, the current and the previous share.
 * registerMembers publishes the methods under their selectors for classes that adopt the protocol.
 */
#pragma once
// A place a guided pan pulls the picture towards: its weight for each step, the
// location it would show, its claim at release and the animation that takes
// the picture there. The controller keeps each well's smoothed weight and its
// shares of the last two steps on the well.

#include "platform/core/OBObject.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/frameworks/rvreading/canvas/RVDContentLocation.h"

#include <cstdint>

class HXGuidedPanController;
class HXGuidedPanTarget;
class OBRegistry;

class HXGuidedPanWell : public OBObject {
public:
    virtual double weightWithMovement_proposedLocation_controller(GFPoint movement, RVDContentLocation* proposed,
                                                                  HXGuidedPanController* controller) = 0;
    // None: the proposed location counts.
    virtual Ref<RVDContentLocation> contentLocationWithMovement_controller(GFPoint movement, HXGuidedPanController* controller) = 0;
    // An RVDContentPathAnimation, an RVDContinuousContentPathAnimation, or none.
    virtual Ref<OBObject> contentAnimationToFocalPointFromLocation_withMovement_velocity_controller(
        RVDContentLocation* location, GFPoint movement, GFPoint velocity, HXGuidedPanController* controller) = 0;
    virtual void guidedPanWillBeginAtPoint_controller(GFPoint point, HXGuidedPanController* controller) = 0;
    // Returns one of HXGuidedPanWeights::Rating. The highest claim wins, and among equal claims
    // the order of the wells decides, since the first is taken.
    virtual int32_t guidedPanWellRatingWithMovement_velocity_controller(GFPoint movement, GFPoint velocity,
                                                                        HXGuidedPanController* controller) = 0;
    virtual Ref<HXGuidedPanTarget> guidedPanTargetWithController_location(HXGuidedPanController* controller,
                                                                          RVDContentLocation* location) = 0;
    // The part of the movement that runs past the well's ends, zero while it stays between them:
    // in a column from y 0 to 1000 with the pan begun at 500, a movement of -700 leaves -200. The
    // column's weight falls as this grows.
    virtual GFPoint unconsumedMovementWithMovement_controller(GFPoint movement, HXGuidedPanController* controller) = 0;

    double smoothWeight() const noexcept { return _smoothWeight; }
    void setSmoothWeight(double w) { _smoothWeight = w; }
    double currentWeight() const noexcept { return _currentWeight; }
    void setCurrentWeight(double w) { _currentWeight = w; }
    double currentBlendedWeight() const noexcept { return _currentBlendedWeight; }
    void setCurrentBlendedWeight(double w) { _currentBlendedWeight = w; }
    double previousBlendedWeight() const noexcept { return _previousBlendedWeight; }
    void setPreviousBlendedWeight(double w) { _previousBlendedWeight = w; }

    // The protocol "HXGuidedPanWell", and its members on a class adopting it.
    static void obRegisterProtocol(OBRegistry& r);
    template <class Builder>
    static void registerMembers(Builder& b);

protected:
    HXGuidedPanWell() = default;
    double _smoothWeight = 0;
    double _currentWeight = 0;
    // The two shares are read together at release: for a neighbour, 0.5 after 0.55 is above 0.9 of
    // it and claims a drag, while 0.5 after 0.6 does not. The older share therefore has to be
    // saved before the current one is overwritten.
    double _currentBlendedWeight = 0;
    double _previousBlendedWeight = 0;
};

// The pointers name this base class's virtual methods, so a call through them reaches the adopting
// class's override.
template <class Builder>
void HXGuidedPanWell::registerMembers(Builder& b) {
    using W = HXGuidedPanWell;
    b.adopts("HXGuidedPanWell")
        .exposed("weightWithMovement:proposedLocation:controller:", &W::weightWithMovement_proposedLocation_controller)
        .exposed("contentLocationWithMovement:controller:", &W::contentLocationWithMovement_controller)
        .exposed("contentAnimationToFocalPointFromLocation:withMovement:velocity:controller:",
                 &W::contentAnimationToFocalPointFromLocation_withMovement_velocity_controller)
        .exposed("guidedPanWillBeginAtPoint:controller:", &W::guidedPanWillBeginAtPoint_controller)
        .exposed("guidedPanWellRatingWithMovement:velocity:controller:", &W::guidedPanWellRatingWithMovement_velocity_controller)
        .exposed("guidedPanTargetWithController:location:", &W::guidedPanTargetWithController_location)
        .exposed("unconsumedMovementWithMovement:controller:", &W::unconsumedMovementWithMovement_controller)
        .property("smoothWeight", &W::smoothWeight, &W::setSmoothWeight)
        .property("currentWeight", &W::currentWeight, &W::setCurrentWeight)
        .property("currentBlendedWeight", &W::currentBlendedWeight, &W::setCurrentBlendedWeight)
        .property("previousBlendedWeight", &W::previousBlendedWeight, &W::setPreviousBlendedWeight);
}
