#include "app/accessibility/engine/RVAccessibilityKeyboardResizingManipulator.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVAccessibilityKeyboardResizingManipulator);

void RVAccessibilityKeyboardResizingManipulator::resizeRep(OBObject* rep, OBObject*, GFPoint unscaledPosition,
                                                           OBObject* resizeKnobTracker, OBObject* icc) {
    moveWithTracker(resizeKnobTracker, unscaledPosition, rep, icc);
}

void RVAccessibilityKeyboardResizingManipulator::obRegister(OBRegistry& r) {
    r.def<RVAccessibilityKeyboardResizingManipulator, RVAccessibilityKnobManipulator>(
         "RVAccessibilityKeyboardResizingManipulator")
        .exposed("resizeRep:byMovingResizingKnob:toUnscaledPosition:usingResizeKnobTracker:interactiveCanvasController:",
                 &RVAccessibilityKeyboardResizingManipulator::resizeRep)
        .factory([] { return Ref<OBObject>(RVAccessibilityKeyboardResizingManipulator::make()); });
}
