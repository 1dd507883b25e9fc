/*
 * Schedules delayed performs on the proxy itself and decides, when one fires, whether a target is
 * still there to take it. Scheduling records the target's method signature by selector name while
 * the target can still be asked. A fired message first goes through forwardingTargetForSelector;
 * with no target left, methodSignatureForSelector supplies the recorded signature and
 * forwardInvocation ends the message quietly. _signaturesLock guards the signature map alone, not
 * the weak target.
 */
#include "app/mediacore/imaging/VXPerformSelectorProxy.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBInvocation.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/dispatch/OBRunLoop.h"

OB_REGISTERS(VXPerformSelectorProxy);

Ref<VXPerformSelectorProxy> VXPerformSelectorProxy::makeWithTarget(OBObject* target) {
    Ref<VXPerformSelectorProxy> proxy = adopt(new VXPerformSelectorProxy());
    proxy->setWeakTarget(target);
    return proxy;
}

void VXPerformSelectorProxy::performSelector_withObject_afterDelay(OBSel selector, const OBValue& object, double delay) {
    performSelector_withObject_afterDelay_inModes(selector, object, delay, {std::string(OBDefaultRunLoopMode)});
}

void VXPerformSelectorProxy::performSelector_withObject_afterDelay_inModes(OBSel selector, const OBValue& object,
                                                                          double delay,
                                                                          const std::vector<std::string>& modes) {
    if (!selector) return;
    {
        // This block ends before the perform is scheduled, so the non-recursive lock is free again
        // by then; respondsToSelector and methodSignatureForSelector take the same lock.
        std::lock_guard guard(_signaturesLock);
        // The signature has to be taken now, because once the target is gone there is no object
        // left to describe the method. A name already recorded skips the target look-up.
        if (!_signatures.count(selector.name())) {
            Ref<OBMethodSignature> signature = obMethodSignatureForSelector(target().get(), selector);
            if (!signature) {
                OB_REPORT("-[VXPerformSelectorProxy performSelector:withObject:afterDelay:inModes:]",
                          "no live target implements %s", selector.name().c_str());
                return;
            }
            _signatures[selector.name()] = signature;
        }
    }
    obPerformSelectorAfterDelay(this, selector, object, delay, modes);
}

void VXPerformSelectorProxy::teardown() {
    // The recorded signatures stay, so a message that still arrives after teardown is dropped
    // instead of being unrecognised.
    _weakTarget = nullptr;
    obCancelPreviousPerformRequests(this);
}

// A null result sends the runtime on to methodSignatureForSelector and forwardInvocation.
Ref<OBObject> VXPerformSelectorProxy::forwardingTargetForSelector(OBSel) { return target(); }

// While the target lives its answer is final, even for a name with a recorded signature; the
// record counts only after the target has gone.
bool VXPerformSelectorProxy::respondsToSelector(OBSel selector) {
    if (obClassOf<VXPerformSelectorProxy>()->lookupMethod(selector)) return true;
    if (Ref<OBObject> live = target()) return obRespondsToSelector(live.get(), selector);
    std::lock_guard guard(_signaturesLock);
    return _signatures.count(selector.name()) > 0;
}

// Null for a name never recorded leaves the message unrecognised, and the sender gets an
// OBException.
Ref<OBMethodSignature> VXPerformSelectorProxy::methodSignatureForSelector(OBSel selector) {
    std::lock_guard guard(_signaturesLock);
    auto found = _signatures.find(selector.name());
    return found == _signatures.end() ? nullptr : found->second;
}

void VXPerformSelectorProxy::forwardInvocation(OBInvocation* invocation) {
    if (invocation && invocation->methodSignature()->returnsObject()) invocation->setReturnValue(OBValue());
}

// Returns a copy made under the lock, so the caller can walk it while another thread schedules a
// perform.
std::map<std::string, Ref<OBMethodSignature>> VXPerformSelectorProxy::signatures() const {
    std::lock_guard guard(_signaturesLock);
    return _signatures;
}

void VXPerformSelectorProxy::setSignatures(std::map<std::string, Ref<OBMethodSignature>> signatures) {
    std::lock_guard guard(_signaturesLock);
    _signatures = std::move(signatures);
}

void VXPerformSelectorProxy::obRegister(OBRegistry& r) {
    r.def<VXPerformSelectorProxy, OBProxy>("VXPerformSelectorProxy")
        .exposed("performSelector:withObject:afterDelay:", &VXPerformSelectorProxy::performSelector_withObject_afterDelay)
        .exposed("performSelector:withObject:afterDelay:inModes:",
                 &VXPerformSelectorProxy::performSelector_withObject_afterDelay_inModes)
        .exposed("teardown", &VXPerformSelectorProxy::teardown)
        .exposed("forwardingTargetForSelector:", &VXPerformSelectorProxy::forwardingTargetForSelector)
        .exposed("respondsToSelector:", &VXPerformSelectorProxy::respondsToSelector)
        .exposed("methodSignatureForSelector:", &VXPerformSelectorProxy::methodSignatureForSelector)
        .exposed("forwardInvocation:", &VXPerformSelectorProxy::forwardInvocation)
        .exposed("target", &VXPerformSelectorProxy::target)
        .property("weakTarget", &VXPerformSelectorProxy::weakTarget, &VXPerformSelectorProxy::setWeakTarget);
}
