/*
 * Replaces the process-wide default account store with one that holds a single account or none,
 * and puts the former store back on destruction. Code under test finds the account through the
 * default store, so the guard must outlive the calls that depend on it. Guards may nest as long as
 * they end in reverse order.
 */
#pragma once
// Tests: the device's store accounts, one active (or none), installed as the default store while it lives.

#include "platform/frameworks/tradewell/VSAccountStore.h"

#include <string>
#include <vector>

class VXCloudSyncTestAccountStore : public VSAccountStore {
public:
    static Ref<VXCloudSyncTestAccountStore> make(int64_t dsid, std::string token) {
        Ref<VXCloudSyncTestAccountStore> store = adopt(new VXCloudSyncTestAccountStore());
        // Leaves the account null, which the three lookups below turn into an empty list or a null
        // account.
        if (dsid == 0) return store;
        store->_account = VSAccount::make();
        store->_account->setUniqueIdentifier(dsid);
        store->_account->setAccountName("reader" + std::to_string(dsid) + "@example.com");
        store->_account->setActive(true);
        store->_account->setSecureToken(std::move(token));
        return store;
    }
    std::vector<Ref<VSAccount>> accounts() const override {
        return _account ? std::vector<Ref<VSAccount>>{_account} : std::vector<Ref<VSAccount>>{};
    }
    Ref<VSAccount> activeAccount() const override { return _account; }
    Ref<VSAccount> accountWithUniqueIdentifier(int64_t identifier) const override {
        // The null test comes first because a signed-out store has no account whose identifier
        // could be compared.
        return _account && identifier == _account->uniqueIdentifier() ? _account : nullptr;
    }

private:
    Ref<VSAccount> _account;
};


class VXCloudSyncTestAccounts {
public:
    // dsid 0: nobody signed in. The account's name is "reader<dsid>@example.com".
    VXCloudSyncTestAccounts(int64_t dsid, std::string token) : _previous(VSAccountStore::defaultStore()) {
        // The initializer list has already saved the former default store by now; reading it after
        // this call would save the test store instead.
        VSAccountStore::setDefaultStore(VXCloudSyncTestAccountStore::make(dsid, std::move(token)).get());
    }
    ~VXCloudSyncTestAccounts() { VSAccountStore::setDefaultStore(_previous.get()); }
    // A copy would restore the former store a second time, possibly over a store installed since.
    VXCloudSyncTestAccounts(const VXCloudSyncTestAccounts&) = delete;
    VXCloudSyncTestAccounts& operator=(const VXCloudSyncTestAccounts&) = delete;

private:
    Ref<VSAccountStore> _previous;
};
