#include "vendord/accounts/DaemonAccountStore.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/system/PSNotifyCenter.h"

#include <filesystem>

OB_REGISTERS(DaemonAccountStore);

namespace {
constexpr std::string_view AuthenticationActiveKey = "AuthenticationActive";

// The stored form of an account: its wire form without the secure token.
OBValue storedEncoding(const VSAccount& account, int64_t scope) {
    OBDictionary encoding = account.copyWyreEncoding().dictionary();
    encoding.erase("secureToken");
    encoding.set("scope", scope);
    return OBValue(encoding);
}
}  // namespace

Ref<DaemonAccountStore> DaemonAccountStore::make() {
    Ref<DaemonAccountStore> store = adopt(new DaemonAccountStore());
    store->readAccountsFile();
    return store;
}

Ref<DaemonAccountStore> DaemonAccountStore::defaultStore() {
    static std::mutex lock;
    std::lock_guard guard(lock);
    if (Ref<DaemonAccountStore> store = obCast<DaemonAccountStore>(VSAccountStore::defaultStore())) return store;
    Ref<DaemonAccountStore> store = make();
    VSAccountStore::setDefaultStore(store.get());
    return store;
}

std::string DaemonAccountStore::accountsFilePath() {
    std::string folder = OBDeviceRoot::hostPath("/var/mobile/Library/com.orivane.melodexstore");
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder + "/accounts.plist";
}

void DaemonAccountStore::observeWyreServer(VSWyreServer*) {
    // The account messages (list, sign-in, sign-out, settings) come with the sign-in service.
    VSDebugLog(3, "DaemonAccountStore: account messages are not served in this build");
}

void DaemonAccountStore::readAccountsFile() {
    OBValue stored = OBPropertyListSerialization::propertyListWithContentsOfFile(accountsFilePath(), 0, nullptr, nullptr);
    std::map<std::pair<int64_t, int64_t>, Ref<VSAccount>> accounts;
    if (stored["accounts"].isArray())
        for (const OBValue& each : stored["accounts"].array())
            if (Ref<VSAccount> account = VSAccount::initWithWyreEncoding(each))
                accounts[{each["scope"].longLongValue(), account->uniqueIdentifier()}] = account;
    std::lock_guard guard(_accountsLock);
    _accountsByScopeAndIdentifier = std::move(accounts);
}

OBValue DaemonAccountStore::copyFileRepresentation() const {
    std::lock_guard guard(_accountsLock);
    OBArray accounts;
    for (const auto& [key, account] : _accountsByScopeAndIdentifier) accounts.push_back(storedEncoding(*account, key.first));
    return OBValue(OBDictionary{{"accounts", accounts}});
}

std::vector<Ref<VSAccount>> DaemonAccountStore::accounts() const {
    std::lock_guard guard(_accountsLock);
    std::vector<Ref<VSAccount>> accounts;
    for (const auto& [key, account] : _accountsByScopeAndIdentifier)
        if (key.first == 0) accounts.push_back(account);
    return accounts;
}

Ref<VSAccount> DaemonAccountStore::activeAccount() const {
    for (const auto& account : accounts())
        if (account->isActive()) return account;
    return nullptr;
}

Ref<VSAccount> DaemonAccountStore::accountWithUniqueIdentifier(int64_t identifier) const {
    return accountWithUniqueIdentifier_scope(identifier, 0);
}

Ref<VSAccount> DaemonAccountStore::accountWithUniqueIdentifier_scope(int64_t identifier, int64_t scope) const {
    std::lock_guard guard(_accountsLock);
    auto found = _accountsByScopeAndIdentifier.find({scope, identifier});
    return found == _accountsByScopeAndIdentifier.end() ? nullptr : found->second;
}

void DaemonAccountStore::addAccount_scope(const Ref<VSAccount>& account, int64_t scope) {
    if (!account || !account->uniqueIdentifier()) return;
    std::lock_guard guard(_accountsLock);
    if (account->isActive())
        for (auto& [key, other] : _accountsByScopeAndIdentifier)
            if (key.first == scope && other != account) other->setActive(false);
    _accountsByScopeAndIdentifier[{scope, account->uniqueIdentifier()}] = account;
}

bool DaemonAccountStore::synchronizeData() {
    Ref<OBError> error;
    bool written = OBPropertyListSerialization::writePropertyList_toFile_format_error(copyFileRepresentation(), accountsFilePath(),
                                                                                      OBPropertyListBinaryFormat_v1_0, &error);
    if (!written) {
        VSDebugLog(1, "DaemonAccountStore: Could not write accounts: %@", error);
        return false;
    }
    PSNotifyCenter::shared()->post(VSAccountsChangedNotification);
    return true;
}

void DaemonAccountStore::reloadAccounts() {
    readAccountsFile();
    OBNotificationCenter::defaultCenter()->postNotificationName_object(VSAccountStoreChangedNotification, this);
}

bool DaemonAccountStore::isAuthenticationActive() const {
    return OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->boolForKey(AuthenticationActiveKey);
}

void DaemonAccountStore::resetAuthenticationState() {
    auto defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
    defaults->removeObjectForKey(AuthenticationActiveKey);
    defaults->synchronize();
}

void DaemonAccountStore::obRegister(OBRegistry& r) {
    r.def<DaemonAccountStore, VSAccountStore>("DaemonAccountStore")
        .classMethod("defaultStore", &DaemonAccountStore::defaultStore)
        .classMethod("observeWyreServer:", &DaemonAccountStore::observeWyreServer)
        .exposed("activeAccount", &DaemonAccountStore::activeAccount)
        .exposed("accountWithUniqueIdentifier:", &DaemonAccountStore::accountWithUniqueIdentifier)
        .exposed("accountWithUniqueIdentifier:scope:", &DaemonAccountStore::accountWithUniqueIdentifier_scope)
        .exposed("addAccount:", &DaemonAccountStore::addAccount)
        .exposed("synchronizeData", &DaemonAccountStore::synchronizeData)
        .exposed("reloadAccounts", &DaemonAccountStore::reloadAccounts)
        .exposed("isAuthenticationActive", &DaemonAccountStore::isAuthenticationActive)
        .exposed("resetAuthenticationState", &DaemonAccountStore::resetAuthenticationState);
}
