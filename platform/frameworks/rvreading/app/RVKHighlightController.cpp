/*
 * Splits each overridable operation in two: the public method sends a selector to the object
 * itself, and the impl_ function registered for that selector holds the base behaviour. C++
 * callers thus reach the same implementation as callers that send the message. The weak parent and
 * the torn-down flag are the state behind the answers.
 */
#include "RVKHighlightController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"

OB_REGISTERS(RVKHighlightController);

Ref<RVKHighlightController> RVKHighlightController::makeWithParentRep(RVDRep* rep) {
    Ref<RVKHighlightController> c = adopt(new RVKHighlightController());
    c->setUp(rep);
    return c;
}

void RVKHighlightController::parentWillBeRemovedFromCanvas(RVDRep* rep) {
    static const OBSel sel = obSel("parentWillBeRemovedFromCanvas:");
    obSend<void>(this, sel, rep);
}

void RVKHighlightController::impl_parentWillBeRemoved(RVDRep* rep) {
    // Another rep's departure leaves the parent alone.
    if (parentRep() == rep) _parentRep = Weak<RVDRep>();
}

void RVKHighlightController::updateFromLayout() {
    static const OBSel sel = obSel("updateFromLayout");
    obSend<void>(this, sel);
}

// The base answer is yes while the parent rep is alive and the controller has not been torn down.
bool RVKHighlightController::shouldAllowHighlights() {
    static const OBSel sel = obSel("shouldAllowHighlights");
    return obSend<bool>(this, sel);
}

void RVKHighlightController::teardown() {
    static const OBSel sel = obSel("teardown");
    obSend<void>(this, sel);
}

void RVKHighlightController::impl_teardown() {
    // Nothing lowers this flag again, so the base refuses highlights from here on.
    _tornDown = true;
    _parentRep = Weak<RVDRep>();
}

void RVKHighlightController::obRegister(OBRegistry& r) {
    r.def<RVKHighlightController, OBObject>("RVKHighlightController")
        .factory({})
        .exposed("parentRep", &RVKHighlightController::parentRep)
        .dispatched("parentWillBeRemovedFromCanvas:", &RVKHighlightController::impl_parentWillBeRemoved)
        .dispatched("updateFromLayout", &RVKHighlightController::impl_updateFromLayout)
        .dispatched("shouldAllowHighlights", &RVKHighlightController::impl_shouldAllowHighlights)
        .dispatched("teardown", &RVKHighlightController::impl_teardown);
}
