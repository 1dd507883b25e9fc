#pragma once
// Runs one dynamic operation on reps (a resize by a knob): begin, the reps that
// take part, then the manipulator's tracker applied; the change is one undo step
// on the controller's undo manager, and the operation ends when the manipulator
// is ready ("readyToEndOperation"), which then hears "operationDidEnd".

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <vector>

class OBRegistry;
class OBUndoManager;
class RVDInteractiveCanvasController;

class RVDDynamicOperationController : public OBObject {
public:
    static Ref<RVDDynamicOperationController> makeWithInteractiveCanvasController(RVDInteractiveCanvasController* icc);

    // Its own until one is set (a document's).
    OBUndoManager* undoManager() const noexcept { return _undo.get(); }  // "undoManager"
    void setUndoManager(OBUndoManager* undo);                           // "setUndoManager:"
    bool isInOperation() const noexcept { return _inOperation; }        // "isInOperation"
    void beginOperation();                                              // "beginOperation"
    void startTransformingReps(const OBArray& reps);                    // "startTransformingReps:"
    // "handleTrackerManipulator:": commits the manipulator's tracker (a resize tracker), lays the canvas out.
    void handleTrackerManipulator(OBObject* manipulator);
    void endOperation();                                                // "endOperation"

    static void obRegister(OBRegistry&);

private:
    RVDDynamicOperationController() = default;
    Weak<RVDInteractiveCanvasController> _icc;
    Ref<OBUndoManager> _undo;
    std::vector<Weak<OBObject>> _reps;
    Weak<OBObject> _manipulator;
    bool _inOperation = false;
};
