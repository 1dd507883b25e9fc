#pragma once
// For benchmarks of the daemon's store requests in this process: the store's bag at the loopback server's
// address, and the daemon's account store as the default one with a signed-in active account (42). The caller
// keeps the store and clears the default when the iteration ends.

#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "vendord/accounts/DaemonAccountStore.h"

#include <string>

inline Ref<DaemonAccountStore> vynBenchSignedInStore(const std::string& bagURL) {
    OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(bagURL), "URLBagURL");
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
    Ref<DaemonAccountStore> store = DaemonAccountStore::make();
    VSAccountStore::setDefaultStore(store.get());
    Ref<VSAccount> account = VSAccount::make();
    account->setUniqueIdentifier(42);
    account->setAccountName("reader@example.org");
    account->setAuthenticated(true);
    store->setActiveAccount(account);
    return store;
}
