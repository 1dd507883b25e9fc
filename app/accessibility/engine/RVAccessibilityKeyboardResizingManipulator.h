#pragma once
// Resizes a rep by moving one of its resize knobs to a point, the keyboard's way
// of doing what a drag of the knob does.
#include "app/accessibility/engine/RVAccessibilityKnobManipulator.h"

class RVAccessibilityKeyboardResizingManipulator : public RVAccessibilityKnobManipulator {
public:
    static Ref<RVAccessibilityKeyboardResizingManipulator> make() {
        return adopt(new RVAccessibilityKeyboardResizingManipulator());
    }
    void resizeRep(OBObject* rep, OBObject* knob, GFPoint unscaledPosition, OBObject* resizeKnobTracker,
                   OBObject* interactiveCanvasController);

    static void obRegister(OBRegistry&);

private:
    RVAccessibilityKeyboardResizingManipulator() = default;
};
