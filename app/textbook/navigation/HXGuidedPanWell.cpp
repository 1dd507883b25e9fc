/*
 * Declares to the registry what a class must offer to act as a guided pan well: the selectors with
 * their signatures, including a getter and a setter for each weight kept on the well.
 */
#include "HXGuidedPanWell.h"

#include "app/textbook/navigation/HXGuidedPanController.h"
#include "app/textbook/navigation/HXGuidedPanTarget.h"
#include "platform/core/OBRegistry.h"

void HXGuidedPanWell::obRegisterProtocol(OBRegistry& r) {
    // The signatures are spelled out by hand and nothing here ties them to the virtual methods, so
    // a changed method signature has to be carried over here, and a renamed selector both here and
    // in registerMembers.
    r.protocol("HXGuidedPanWell")
        .required<double(GFPoint, RVDContentLocation*, HXGuidedPanController*)>("weightWithMovement:proposedLocation:controller:")
        .required<Ref<RVDContentLocation>(GFPoint, HXGuidedPanController*)>("contentLocationWithMovement:controller:")
        .required<Ref<OBObject>(RVDContentLocation*, GFPoint, GFPoint, HXGuidedPanController*)>(
            "contentAnimationToFocalPointFromLocation:withMovement:velocity:controller:")
        .required<void(GFPoint, HXGuidedPanController*)>("guidedPanWillBeginAtPoint:controller:")
        .required<int32_t(GFPoint, GFPoint, HXGuidedPanController*)>("guidedPanWellRatingWithMovement:velocity:controller:")
        .required<Ref<HXGuidedPanTarget>(HXGuidedPanController*, RVDContentLocation*)>("guidedPanTargetWithController:location:")
        .required<GFPoint(GFPoint, HXGuidedPanController*)>("unconsumedMovementWithMovement:controller:")
        .required<double()>("smoothWeight")
        .required<void(double)>("setSmoothWeight:")
        .required<double()>("currentWeight")
        .required<void(double)>("setCurrentWeight:")
        .required<double()>("currentBlendedWeight")
        .required<void(double)>("setCurrentBlendedWeight:")
        .required<double()>("previousBlendedWeight")
        .required<void(double)>("setPreviousBlendedWeight:");
}
