#include "vendord/subscriptions/VSVSubscriptionStatusCoordinator+Daemon.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSVSubscriptionStatus.h"
#include "platform/frameworks/tradewell/VSVSubscriptionStatusCoordinator.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"

OB_REGISTERS(VSVSubscriptionStatusCoordinatorDaemon);

namespace {

Ref<OBUserDefaults> storeDefaults() { return OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier)); }

void removeDefaultsForAccountDSID(OBValue accountIdentifier) {
    VSVSubscriptionStatusCoordinatorDaemon::removeUserDefaultsForAccountIdentifier(accountIdentifier);
}

}  // namespace

Ref<VSVSubscriptionStatus> VSVSubscriptionStatusCoordinatorDaemon::copyStatusFromUserDefaults() {
    return VSVSubscriptionStatus::initWithUserDefaultsRepresentation(storeDefaults()->objectForKey(VSVSubscriptionStatusDefaultsKey));
}

void VSVSubscriptionStatusCoordinatorDaemon::updateUserDefaultsWithStatus(const VSVSubscriptionStatus* status) {
    OBValue representation = status ? status->copyUserDefaultsRepresentation() : OBValue();
    if (!representation.isDictionary()) return;
    Ref<OBUserDefaults> defaults = storeDefaults();
    defaults->setObject(representation, VSVSubscriptionStatusDefaultsKey);
    defaults->setObject(OBValue(OBDate::now()), VSVSubscriptionStatusDateDefaultsKey);
    defaults->synchronize();
}

void VSVSubscriptionStatusCoordinatorDaemon::removeUserDefaultsForAccountIdentifier(const OBValue& accountIdentifier) {
    Ref<VSVSubscriptionStatus> cached = copyStatusFromUserDefaults();
    if (!cached || cached->accountIdentifier().isNull() || !cached->hasSameAccountIdentifier(accountIdentifier)) return;
    cached->resetAccountBasedProperties();
    updateUserDefaultsWithStatus(cached.get());
}

void VSVSubscriptionStatusCoordinatorDaemon::sendChangeNotification() {
    PSNotifyCenter::shared()->post(kVSVNotificationSubscriptionStatusCoordinatorChanged);
}

OBValue VSVSubscriptionStatusCoordinatorDaemon::activeAccountIdentifier() {
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    Ref<VSAccount> account = store ? store->activeAccount() : nullptr;
    return account && account->uniqueIdentifier() ? OBValue(account->uniqueIdentifier()) : OBValue();
}

void VSVSubscriptionStatusCoordinatorDaemon::updateWithResponseDictionary_accountIdentifier(OBDictionary response,
                                                                                          OBValue accountIdentifier) {
    const OBValue& entry = response["subscriptionStatus"];
    if (!entry.isDictionary()) return;
    OBValue active = activeAccountIdentifier();
    Ref<VSVSubscriptionStatus> received = VSVSubscriptionStatus::make();
    received->setAccountIdentifier(accountIdentifier);
    // An answer for another account than the active one leaves the cache alone.
    if (!active.isNull() && !received->hasSameAccountIdentifier(active)) return;
    received->setValuesUsingStatusDictionary(entry.dictionary());

    Ref<VSVSubscriptionStatus> cached = copyStatusFromUserDefaults();
    if (!cached) {
        updateUserDefaultsWithStatus(received.get());
        sendChangeNotification();
        return;
    }
    bool changed = false;
    auto merge = [&changed](auto current, auto incoming, auto set) {
        if (current != incoming) {
            set(incoming);
            changed = true;
        }
    };
    merge(cached->accountStatus(), received->accountStatus(), [&](int64_t v) { cached->setAccountStatus(v); });
    merge(cached->carrierBundlingStatus(), received->carrierBundlingStatus(), [&](int64_t v) { cached->setCarrierBundlingStatus(v); });
    if (!cached->hasSameAccountIdentifier(received->accountIdentifier())) {
        cached->setAccountIdentifier(received->accountIdentifier());
        changed = true;
    }
    merge(cached->acceptedStoreTermsVersion(), received->acceptedStoreTermsVersion(), [&](int64_t v) { cached->setAcceptedStoreTermsVersion(v); });
    merge(cached->latestStoreTermsVersion(), received->latestStoreTermsVersion(), [&](int64_t v) { cached->setLatestStoreTermsVersion(v); });
    if (!changed) return;
    VSDebugLog(2, "%@: Subscription status changed: %@", std::string("VSVSubscriptionStatusCoordinator"), cached->description());
    updateUserDefaultsWithStatus(cached.get());
    sendChangeNotification();
}

void VSVSubscriptionStatusCoordinatorDaemon::obRegister(OBRegistry&) {
    OBClass* coordinator = obClassOf<VSVSubscriptionStatusCoordinator>();
    if (!coordinator) return;
    // The daemon's merge replaces the coordinator's recording for every caller.
    coordinator->metaclass()->replaceMethod(obSel("updateWithResponseDictionary:accountIdentifier:"),
                                            new obdetail::StaticImp<void, OBDictionary, OBValue>(&updateWithResponseDictionary_accountIdentifier));
    // The framework has no removal of its own: the daemon adds it.
    coordinator->metaclass()->addMethod(obSel("removeSubscriptionDefaultsForAccountDSID:"),
                                        new obdetail::StaticImp<void, OBValue>(&removeDefaultsForAccountDSID));
}
