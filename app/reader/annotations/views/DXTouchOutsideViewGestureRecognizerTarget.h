#pragma once
// A target and action of a touch-outside recognizer; two are equal when they
// name the same object and the same selector.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"

class DXTouchOutsideViewGestureRecognizerTarget : public OBObject {
public:
    static Ref<DXTouchOutsideViewGestureRecognizerTarget> make(OBObject* target, OBSel action);

    OBObject* target() const { return _target.lock().get(); }
    Ref<OBObject> heldTarget() const { return _target.lock(); }
    OBSel action() const noexcept { return _action; }
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;

    static void obRegister(OBRegistry&);

private:
    DXTouchOutsideViewGestureRecognizerTarget() = default;

    Weak<OBObject> _target;
    OBSel _action;
};
