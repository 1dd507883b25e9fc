#pragma once
// What the daemon's start and its system events reach in other subsystems and
// outside frameworks. Each call is recorded by the system's receiver and
// selector (tests read the record); a service that is part of the program is
// reached by name and answers for itself, one that is not yet built answers
// none. The subscription poll's three questions are methods the accounts and
// carrier-bundle issues replace (subclass and `setShared`), since one takes a
// completion.

#include "platform/core/OBValue.h"
#include "vendord/frame/ServiceCallRecord.h"

#include <functional>
#include <string>
#include <string_view>

class OBRegistry;

class DaemonServiceSeams : public ServiceCallRecord {
public:
    static DaemonServiceSeams* shared();
    static void setShared(Ref<DaemonServiceSeams> seams);
    static Ref<DaemonServiceSeams> make() { return adopt(new DaemonServiceSeams()); }

    // Sends the selector to the class (no accessor: "+[Class sel]") or to the shared
    // object its accessor answers ("-[Class sel]"), when the class is part of the
    // program and answers it. Answers its answer, or null.
    OBValue sendToService(std::string_view className, std::string_view accessor, std::string_view selector,
                          const OBArray& arguments = {});
    // The same for an object of the class (null while the class is not part of the program): "-[Class sel]".
    OBValue sendToObject(OBObject* receiver, std::string_view className, std::string_view selector,
                         const OBArray& arguments = {});

    // The default account store's active account (none without the account store).
    virtual OBValue accountStoreActiveAccount();
    // The account's eligibility for a service type, given to the completion once, on any thread:
    // the subscriptions' cache of the account's last status (`SubscriptionStatusOperation` by name),
    // no value without one.
    virtual void accountGetEligibilityForServiceType(const OBValue& account, int64_t serviceType,
                                                     std::function<void(const OBValue& eligibility)> completion);
    // The current device's carrier-bundle status for a service type (the subscriptions' cached carrier
    // decision for this line, reached by name; none without them).
    virtual OBValue deviceCarrierBundleStatusForServiceType(int64_t serviceType);

    static void obRegister(OBRegistry&);

protected:
    DaemonServiceSeams() = default;

private:
    OBValue send(OBObject* receiver, std::string name, std::string_view selector, const OBArray& arguments);
};
