/*
 * Keeps a message's target and selector in their own fields and just the parameters in _arguments,
 * while callers use one numbering for all of them. The signature given at creation fixes how many
 * slots there are, and the index accessors check against it before touching one. Invoking sends
 * the stored parameters boxed and puts the result over the previous one.
 */
#include "platform/core/OBInvocation.h"

#include "platform/core/OBException.h"
#include "platform/core/OBMethodSignature.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(OBInvocation);

OBInvocation::OBInvocation(Ref<OBMethodSignature> signature) : _signature(std::move(signature)) {
    uint64_t count = _signature->numberOfArguments();
    // The signature counts target and selector too: four arguments give two slots, for indexes 2
    // and 3. A count below two is not subtracted from, as the unsigned result would wrap.
    _arguments.resize(count > 2 ? count - 2 : 0);
}

Ref<OBInvocation> OBInvocation::invocationWithMethodSignature(OBMethodSignature* signature) {
    if (!signature) return nullptr;
    return adopt(new OBInvocation(signature));
}

void OBInvocation::checkIndex(int64_t index, const char* method) const {
    if (index < 0 || uint64_t(index) >= _signature->numberOfArguments())
        OBException::raise(OBInvalidArgumentException, "-[OBInvocation %s]: index (%lld) out of bounds [-1, %llu]", method,
                           static_cast<long long>(index),
                           static_cast<unsigned long long>(_signature->numberOfArguments() - 1));
}

void OBInvocation::setArgument_atIndex(const OBValue& argument, int64_t index) {
    checkIndex(index, "setArgument:atIndex:");
    if (index == 0) setTarget(argument.object().get());
    else if (index == 1) setSelector(argument.isString() ? obSel(argument.string()) : OBSel());
    else _arguments[size_t(index - 2)] = argument;
}

OBValue OBInvocation::getArgument_atIndex(int64_t index) const {
    checkIndex(index, "getArgument:atIndex:");
    if (index == 0) return OBValue(_target);
    if (index == 1) return _selector ? OBValue(_selector.name()) : OBValue();
    return _arguments[size_t(index - 2)];
}

void OBInvocation::invoke() { invokeWithTarget(_target.get()); }

void OBInvocation::invokeWithTarget(OBObject* target) {
    // Returning here leaves an earlier result in place.
    if (!target || !_selector) return;
    // Holds the target through the send, since the method it runs may replace the invocation's own
    // reference.
    Ref<OBObject> keep(target);
    _returnValue = obSendBoxed(target, _selector, _arguments);
}

std::string OBInvocation::description() const {
    return obStringWithFormat("<OBInvocation: %p> %s to %s", this, _selector ? _selector.name().c_str() : "(no selector)",
                              obClassNameOf(_target.get()).c_str());
}

void OBInvocation::obRegister(OBRegistry& r) {
    r.def<OBInvocation, OBObject>("OBInvocation")
        .exposed("invoke", &OBInvocation::invoke)
        .exposed("invokeWithTarget:", &OBInvocation::invokeWithTarget)
        .exposed("retainArguments", &OBInvocation::retainArguments)
        .exposed("argumentsRetained", &OBInvocation::argumentsRetained);
}
