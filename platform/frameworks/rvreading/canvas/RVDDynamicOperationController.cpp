/*
 * Brackets a resize in one undo group: begin opens it, handling the manipulator commits the
 * tracker's change into it, and end closes it. The in-operation flag keeps the two grouping calls
 * paired, since a second begin or a stray end returns at once. Manipulators are reached through
 * selectors, so any object can be one, and the canvas controller is held weakly.
 */
#include "RVDDynamicOperationController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUndoManager.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/canvas/RVDResizeKnobTracker.h"

OB_REGISTERS(RVDDynamicOperationController);

Ref<RVDDynamicOperationController> RVDDynamicOperationController::makeWithInteractiveCanvasController(
    RVDInteractiveCanvasController* icc) {
    Ref<RVDDynamicOperationController> c = adopt(new RVDDynamicOperationController());
    c->_icc = Weak<RVDInteractiveCanvasController>(icc);
    c->_undo = OBUndoManager::make();
    // Groups are opened and closed by hand here, so the manager must not make its own for each
    // event.
    c->_undo->setGroupsByEvent(false);
    return c;
}

void RVDDynamicOperationController::setUndoManager(OBUndoManager* undo) {
    // Null is ignored, so there is always a manager to group on. Begin and end both use the
    // current one, so it has to stay the same throughout an operation.
    if (undo) _undo = Ref<OBUndoManager>(undo);
}

void RVDDynamicOperationController::beginOperation() {
    if (_inOperation) return;
    _inOperation = true;
    _reps.clear();
    _undo->beginUndoGrouping();
}

void RVDDynamicOperationController::startTransformingReps(const OBArray& reps) {
    for (const OBValue& rep : reps)
        if (Ref<OBObject> r = rep.object()) _reps.emplace_back(r.get());
}

void RVDDynamicOperationController::handleTrackerManipulator(OBObject* manipulator) {
    // A manipulator that comes outside an operation is ignored, as no undo group is open to take
    // its change.
    if (!_inOperation || !manipulator) return;
    _manipulator = Weak<OBObject>(manipulator);
    static const OBSel trackerSel = obSel("tracker"), ready = obSel("readyToEndOperation");
    Ref<OBObject> tracker = obRespondsToSelector(manipulator, trackerSel) ? obSend<Ref<OBObject>>(manipulator, trackerSel) : nullptr;
    // A manipulator without a tracker, or with one of another kind, commits nothing but can still
    // end the operation below. Layout and knobs are touched only when the commit reports true.
    if (auto* resize = dynamic_cast<RVDResizeKnobTracker*>(tracker.get()); resize && resize->commitChangesWithUndoManager(_undo.get())) {
        if (RVDInteractiveCanvasController* icc = _icc.lock().get()) icc->layoutIfNeeded();
        obSend<void>(resize->rep(), OB_SEL("invalidateKnobs"));  // through the runtime: the knobs' elements hear it
    }
    // A manipulator that does not answer the question counts as ready, so its operation ends after
    // this one call. One that answers NO keeps the undo group open for further calls.
    if (!obRespondsToSelector(manipulator, ready) || obSend<bool>(manipulator, ready)) endOperation();
}

void RVDDynamicOperationController::endOperation() {
    if (!_inOperation) return;
    // Cleared before anything is sent, so a manipulator that calls back into this method returns
    // early and the group is not closed twice.
    _inOperation = false;
    _reps.clear();
    _undo->endUndoGrouping();
    _undo->setActionName("Resize");
    if (Ref<OBObject> m = _manipulator.lock()) {
        // Forgotten before it is told, so it hears the end once; the local reference keeps it
        // alive for the message.
        _manipulator = Weak<OBObject>();
        static const OBSel ended = obSel("operationDidEnd");
        if (obRespondsToSelector(m.get(), ended)) obSend<void>(m.get(), ended);
    }
}

void RVDDynamicOperationController::obRegister(OBRegistry& r) {
    r.def<RVDDynamicOperationController, OBObject>("RVDDynamicOperationController")
        .exposed("undoManager", &RVDDynamicOperationController::undoManager)
        .exposed("setUndoManager:", &RVDDynamicOperationController::setUndoManager)
        .exposed("isInOperation", &RVDDynamicOperationController::isInOperation)
        .exposed("beginOperation", &RVDDynamicOperationController::beginOperation)
        .exposed("startTransformingReps:", &RVDDynamicOperationController::startTransformingReps)
        .exposed("handleTrackerManipulator:", &RVDDynamicOperationController::handleTrackerManipulator)
        .exposed("endOperation", &RVDDynamicOperationController::endOperation);
}
