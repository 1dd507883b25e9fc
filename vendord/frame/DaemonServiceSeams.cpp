/*
 * Forwards calls to other subsystems by class and selector name, so the daemon can call a service
 * without linking to it. The public senders find a receiver, build the call's printed name and
 * pass both to one private method, which records the call and then either delivers it or answers
 * null. The account and device questions are built on those senders and are virtual, so a subclass
 * installed as the shared instance can answer them instead.
 */
#include "vendord/frame/DaemonServiceSeams.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"

OB_REGISTERS(DaemonServiceSeams);

namespace {

// Guards only the pointer below, not the calls made on the object.
std::mutex gSharedLock;
Ref<DaemonServiceSeams> gShared;

}  // namespace

// Hands out a plain pointer that the global keeps alive; replacing the shared instance drops that
// reference.
DaemonServiceSeams* DaemonServiceSeams::shared() {
    std::lock_guard lock(gSharedLock);
    if (!gShared) gShared = make();
    return gShared.get();
}

// Null is accepted: the next call to shared() then creates a default instance.
void DaemonServiceSeams::setShared(Ref<DaemonServiceSeams> seams) {
    std::lock_guard lock(gSharedLock);
    gShared = std::move(seams);
}

namespace {

// For example, class \"WiFiManager\" with selector \"setClientType:\" gives \"-[WiFiManager
// setClientType:]\", or \"+[\" at the front for a class call. Lookups in the record compare this
// text.
std::string callName(bool onClass, std::string_view className, std::string_view selector) {
    return std::string(onClass ? "+[" : "-[") + std::string(className) + " " + std::string(selector) + "]";
}

}  // namespace

OBValue DaemonServiceSeams::sendToService(std::string_view className, std::string_view accessor, std::string_view selector,
                                          const OBArray& arguments) {
    OBClass* cls = obClassNamed(className);
    if (accessor.empty()) return send(cls, callName(true, className, selector), selector, arguments);
    Ref<OBObject> shared;
    // An unknown class or accessor leaves the receiver null; the call still goes on to send so
    // that it is recorded.
    if (cls && obRespondsToSelector(cls, obSel(accessor))) shared = obSendBoxed(cls, obSel(accessor)).object();
    return send(shared.get(), callName(false, className, selector), selector, arguments);
}

OBValue DaemonServiceSeams::sendToObject(OBObject* receiver, std::string_view className, std::string_view selector,
                                         const OBArray& arguments) {
    return send(receiver, callName(false, className, selector), selector, arguments);
}

OBValue DaemonServiceSeams::send(OBObject* receiver, std::string name, std::string_view selector, const OBArray& arguments) {
    // Recorded before the receiver is checked, so calls that reach nothing show up in the record
    // as well.
    record(name, arguments);
    if (!receiver || !obRespondsToSelector(receiver, obSel(selector))) {
        VSDebugLog(3, "Daemon: %@ is not part of this build", name);
        return {};
    }
    return obSendBoxed(receiver, obSel(selector), arguments);
}

OBValue DaemonServiceSeams::accountStoreActiveAccount() { return sendToService("DaemonAccountStore", "defaultStore", "activeAccount"); }

void DaemonServiceSeams::accountGetEligibilityForServiceType(const OBValue& account, int64_t serviceType,
                                                             std::function<void(const OBValue&)> completion) {
    record("-[VSAccount getEligibilityForServiceType:completionBlock:]", {account, serviceType});
    // The last status the subscriptions loaded for the account, when they are part of the program.
    Ref<OBObject> held = account.object();
    // An account value that holds no object gives a null identifier, and the cache is still asked
    // with it.
    OBValue identifier = held ? sendToObject(held.get(), "VSAccount", "uniqueIdentifier") : OBValue();
    OBValue eligibility = sendToService("SubscriptionStatusOperation", "", "cachedEligibilityForAccountIdentifier:serviceType:",
                                        {identifier, serviceType});
    // Called before this method returns, on the caller's thread, and with null when the cache gave
    // no answer. An empty completion is skipped.
    if (completion) completion(eligibility);
}

OBValue DaemonServiceSeams::deviceCarrierBundleStatusForServiceType(int64_t serviceType) {
    return sendToService("VSDevice", "currentDevice", "carrierBundleStatusForServiceType:", {serviceType});
}

void DaemonServiceSeams::obRegister(OBRegistry& r) { r.def<DaemonServiceSeams, ServiceCallRecord>("DaemonServiceSeams"); }
