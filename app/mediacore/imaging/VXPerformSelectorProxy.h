#pragma once
// Lets an object schedule delayed messages to itself without the run loop
// keeping it alive: the perform goes to the proxy, which holds its target
// weakly, passes the message on while the target lives and swallows it once
// the target is gone. View controllers make one on first use.

#include "platform/core/OBMethodSignature.h"
#include "platform/core/OBProxy.h"
#include "platform/core/OBSel.h"
#include "platform/core/OBValue.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class OBInvocation;
class OBRegistry;

class VXPerformSelectorProxy : public OBProxy {
public:
    // "initWithTarget:"
    static Ref<VXPerformSelectorProxy> makeWithTarget(OBObject* target);

    void performSelector_withObject_afterDelay(OBSel selector, const OBValue& object, double delay);
    // Takes the target's signature for the selector (once per name), then schedules the perform
    // on the current thread's run loop with the proxy as receiver. A target that is gone, or
    // that does not implement the selector, is a programming error: reported, nothing scheduled.
    void performSelector_withObject_afterDelay_inModes(OBSel selector, const OBValue& object, double delay,
                                                      const std::vector<std::string>& modes);
    // Drops the target and cancels the proxy's pending performs on this thread.
    void teardown();

    Ref<OBObject> forwardingTargetForSelector(OBSel selector);
    bool respondsToSelector(OBSel selector);
    Ref<OBMethodSignature> methodSignatureForSelector(OBSel selector);
    // Reached only once the target is gone: the message is dropped (an object result is nil).
    void forwardInvocation(OBInvocation* invocation);

    Ref<OBObject> target() const { return _weakTarget.lock(); }
    Ref<OBObject> weakTarget() const { return _weakTarget.lock(); }
    void setWeakTarget(OBObject* target) { _weakTarget = Weak<OBObject>(target); }
    std::map<std::string, Ref<OBMethodSignature>> signatures() const;
    void setSignatures(std::map<std::string, Ref<OBMethodSignature>> signatures);

    static void obRegister(OBRegistry&);

private:
    VXPerformSelectorProxy() = default;
    Weak<OBObject> _weakTarget;
    std::map<std::string, Ref<OBMethodSignature>> _signatures;
    mutable std::mutex _signaturesLock;
};
