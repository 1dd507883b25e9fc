#include "app/accessibility/engine/RVAccessibilityKnobManipulator.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVAccessibilityKnobManipulator);

namespace {

// Sends through the runtime with boxed arguments, so the engine's own parameter
// types are met; a missing member is reported and the move stops.
bool sendTo(OBObject* receiver, std::string_view selector, const OBArray& arguments = {}) {
    const OBSel sel = obSel(selector);
    if (!receiver || !obRespondsToSelector(receiver, sel)) {
        if (RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportAfterLaunch("Knob move: <%@: %p> does not answer %@", obClassNameOf(receiver), receiver,
                                             selector);
        return false;
    }
    obSendBoxed(receiver, sel, arguments);
    return true;
}

}  // namespace

void RVAccessibilityKnobManipulator::performMoveOfKnob(OBObject*, GFPoint unscaledPosition, OBObject* tracker,
                                                       OBObject* rep, OBObject* interactiveCanvasController) {
    moveWithTracker(tracker, unscaledPosition, rep, interactiveCanvasController);
}

bool RVAccessibilityKnobManipulator::moveWithTracker(OBObject* tracker, GFPoint unscaledPosition, OBObject* rep,
                                                     OBObject* icc) {
    _tracker = tracker;
    const OBValue self(Ref<OBObject>(this));
    Ref<OBObject> coordinator = rvaxValueForKey(icc, "tmCoordinator").object();
    Ref<OBObject> operations = rvaxValueForKey(icc, "dynamicOperationController").object();
    const bool moved = sendTo(coordinator.get(), "registerTrackerManipulator:", {self}) &&
                       sendTo(coordinator.get(), "takeControlWithTrackerManipulator:", {self}) &&
                       sendTo(tracker, "setCurrentPosition:", {obBox(unscaledPosition)}) &&
                       sendTo(operations.get(), "beginOperation") &&
                       sendTo(operations.get(), "startTransformingReps:", {OBValue(OBArray{OBValue(Ref<OBObject>(rep))})}) &&
                       sendTo(operations.get(), "handleTrackerManipulator:", {self});
    _tracker = nullptr;
    return moved;
}

void RVAccessibilityKnobManipulator::obRegister(OBRegistry& r) {
    r.def<RVAccessibilityKnobManipulator, OBObject>("RVAccessibilityKnobManipulator")
        .exposed("performMoveOfKnob:toUnscaledPosition:withTracker:rep:andICC:",
                 &RVAccessibilityKnobManipulator::performMoveOfKnob)
        .exposed("allowTrackerManipulatorToTakeControl:", &RVAccessibilityKnobManipulator::allowTrackerManipulatorToTakeControl)
        .exposed("tracker", &RVAccessibilityKnobManipulator::tracker)
        .exposed("readyToEndOperation", &RVAccessibilityKnobManipulator::readyToEndOperation)
        .exposed("operationDidEnd", &RVAccessibilityKnobManipulator::operationDidEnd)
        .factory([] { return Ref<OBObject>(RVAccessibilityKnobManipulator::make()); });
}
