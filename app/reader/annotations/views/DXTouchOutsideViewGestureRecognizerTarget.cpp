/*
 * Pairs a weakly held target with an action, and compares such pairs so that a recognizer can
 * refuse duplicates.
 */
#include "app/reader/annotations/views/DXTouchOutsideViewGestureRecognizerTarget.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DXTouchOutsideViewGestureRecognizerTarget);

Ref<DXTouchOutsideViewGestureRecognizerTarget> DXTouchOutsideViewGestureRecognizerTarget::make(OBObject* target,
                                                                                               OBSel action) {
    Ref<DXTouchOutsideViewGestureRecognizerTarget> t = adopt(new DXTouchOutsideViewGestureRecognizerTarget());
    // Weak, so registering a target does not extend its life.
    t->_target = Weak<OBObject>(target);
    t->_action = action;
    return t;
}

bool DXTouchOutsideViewGestureRecognizerTarget::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const DXTouchOutsideViewGestureRecognizerTarget*>(other);
    return o && o->target() == target() && o->_action == _action;
}

// Uses the target alone: equal records still hash alike, and records differing in action merely
// share a hash.
size_t DXTouchOutsideViewGestureRecognizerTarget::hash() const { return std::hash<const void*>{}(target()); }

void DXTouchOutsideViewGestureRecognizerTarget::obRegister(OBRegistry& r) {
    r.def<DXTouchOutsideViewGestureRecognizerTarget, OBObject>("DXTouchOutsideViewGestureRecognizerTarget");
}
