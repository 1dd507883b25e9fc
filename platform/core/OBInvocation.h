#pragma once
// A message as an object: a target, a selector, the arguments and, once it has
// run, the result. Forwarding hands one to "forwardInvocation:"; callers build
// them for callbacks that run later or on another thread. Arguments and the
// result travel boxed, as the runtime's boxed sends take them.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"
#include "platform/core/OBValue.h"

#include <cstdint>

class OBMethodSignature;
class OBRegistry;

class OBInvocation : public OBObject {
public:
    // "invocationWithMethodSignature:"; null without a signature.
    static Ref<OBInvocation> invocationWithMethodSignature(OBMethodSignature* signature);

    OBMethodSignature* methodSignature() const noexcept { return _signature.get(); }
    const Ref<OBObject>& target() const noexcept { return _target; }
    void setTarget(OBObject* target) { _target = target; }
    OBSel selector() const noexcept { return _selector; }
    void setSelector(OBSel selector) { _selector = selector; }

    // Index 0 is the target, 1 the selector, parameters from 2; an index past the
    // signature's arguments raises "OBInvalidArgumentException".
    void setArgument_atIndex(const OBValue& argument, int64_t index);
    OBValue getArgument_atIndex(int64_t index) const;

    // The invocation holds its target and object arguments from the start (a box
    // holds what it boxes), so this only records that it was asked for.
    void retainArguments() { _retained = true; }
    bool argumentsRetained() const noexcept { return _retained; }

    // Sends the selector with the arguments to the target (nothing without one)
    // and keeps the result.
    void invoke();
    void invokeWithTarget(OBObject* target);

    const OBValue& returnValue() const noexcept { return _returnValue; }
    void setReturnValue(OBValue value) { _returnValue = std::move(value); }
    // The parameters, in order (from index 2).
    const OBArray& arguments() const noexcept { return _arguments; }

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    explicit OBInvocation(Ref<OBMethodSignature> signature);
    void checkIndex(int64_t index, const char* method) const;

    Ref<OBMethodSignature> _signature;
    Ref<OBObject> _target;
    OBSel _selector;
    OBArray _arguments;
    OBValue _returnValue;
    bool _retained = false;
};
