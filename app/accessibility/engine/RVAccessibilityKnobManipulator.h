#pragma once
// Moves an engine knob to a point without a touch: the manipulator takes control
// of the canvas controller's tracker coordinator, sets the tracker's position in
// unscaled canvas coordinates and has the dynamic operation controller apply it,
// as if the user had dragged the knob there. The tracker is held for that move only.
#include "platform/core/OBObject.h"
#include "platform/draw/geometry/GFGeometry.h"

class OBRegistry;

class RVAccessibilityKnobManipulator : public OBObject {
public:
    static Ref<RVAccessibilityKnobManipulator> make() { return adopt(new RVAccessibilityKnobManipulator()); }
    // The knob is not used: the tracker knows its knob.
    void performMoveOfKnob(OBObject* knob, GFPoint unscaledPosition, OBObject* tracker, OBObject* rep,
                           OBObject* interactiveCanvasController);

    // The engine's tracker-manipulator members.
    bool allowTrackerManipulatorToTakeControl(OBObject*) { return true; }
    Ref<OBObject> tracker() const { return _tracker; }
    bool readyToEndOperation() { return true; }
    void operationDidEnd() {}

    static void obRegister(OBRegistry&);

protected:
    RVAccessibilityKnobManipulator() = default;
    // The move itself, shared with the resizing manipulator; answers whether every engine member was there.
    bool moveWithTracker(OBObject* tracker, GFPoint unscaledPosition, OBObject* rep, OBObject* interactiveCanvasController);

private:
    Ref<OBObject> _tracker;
};
