#include "vendord/accounts/DaemonAccountStore.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSAuditToken.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSAccount.h"
#include "platform/system/PSAccountStore.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSPrivacyConsent.h"
#include "vendord/accounts/LogoutOperation.h"
#include "vendord/accounts/UpdateAccountPasswordSettingsOperation.h"
#include "vendord/accounts/VSAccount+Daemon.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/DaemonServiceSeams.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

OB_REGISTERS(DaemonAccountStore);

namespace {
constexpr std::string_view AuthenticationActiveKey = "AuthenticationActive";
constexpr std::string_view AccountStoreAssertion = "com.orivane.vendord.AccountStore";
constexpr std::string_view RadioAssertion = "com.orivane.vendord.RadioDeleteModel";
constexpr std::string_view ClassName = "DaemonAccountStore";
constexpr std::string_view PairgateAccountChangedNotification = "com.orivane.mobile.pairgate.MelodexAccountChanged";

void keepAlive(bool take, std::string_view name) {
    Daemon* daemon = Daemon::daemon();
    if (!daemon) return;
    take ? daemon->takeKeepAliveAssertion(std::string(name)) : daemon->releaseKeepAliveAssertion(std::string(name));
}

Ref<OBUserDefaults> daemonDefaults() { return OBUserDefaults::makeWithSuiteName(std::string(DaemonPreferenceDomain)); }
Ref<OBUserDefaults> storeDefaults() { return OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain)); }

bool isEntitled(const VSWyreChannel* connection) {
    return VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement) ||
           VSWyreConnectionHasEntitlement(connection, kVSMelodexStoreEntitlementAccounts);
}

void sendReply(VSWyreChannel* connection, VSWyreMessage* reply) {
    if (connection && reply) connection->sendMessage(reply);
}

// The DSID argument: a number only (a value of another class counts as missing).
std::optional<int64_t> dsidArgument(const VSWyreMessage* message, std::string_view key) {
    OBValue value = VSWyreDictionaryCopyCFObjectWithClass(message, key, "OBNumber");
    if (!value.isInteger()) return std::nullopt;
    return value.longLongValue();
}

// Sign-out's work outside the account store, in the store's radio preferences and the radio's data.
void deleteRadioData() {
    keepAlive(true, RadioAssertion);
    obDispatchAsync(obDispatchGetGlobalQueue(), [] {
        auto radio = OBUserDefaults::makeWithSuiteName("com.orivane.mobileaudet");
        radio->synchronize();
        if (radio->boolForKey("RadioExplicitTracksEnabled")) {
            radio->setBool(false, "RadioExplicitTracksEnabled");
            radio->synchronize();
            PSNotifyCenter::shared()->post("com.orivane.MediaPlayer.RadioExplicitTracksEnabledDidChange");
        }
        DaemonServiceSeams::shared()->sendToService("RadioModel", "sharedModel", "deleteAllData");
        keepAlive(false, RadioAssertion);
    });
}
}  // namespace

DaemonAccountStore::DaemonAccountStore()
    : _queue(obDispatchQueueCreate("com.orivane.vendord.DaemonAccountStore")), _keyValueStore(VSKeyValueStore::make()) {}

DaemonAccountStore::~DaemonAccountStore() {
    for (const Ref<OBObject>& observer : _authenticationObservers) OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
    if (_pairingToken) PSNotifyCenter::shared()->cancel(*_pairingToken);
}

Ref<DaemonAccountStore> DaemonAccountStore::make() {
    Ref<DaemonAccountStore> store = adopt(new DaemonAccountStore());
    store->observeAuthentication();
    return store;
}

// The pairing service announces the store domain's account dictionary, written by another program.
void DaemonAccountStore::observePairingService() {
    if (_pairingToken) return;
    Weak<DaemonAccountStore> weak(this);
    int token = 0;
    if (PSNotifyCenter::shared()->registerDispatch(PairgateAccountChangedNotification, &token, nullptr, [weak](int) {
            if (Ref<DaemonAccountStore> store = weak.lock()) store->dispatchAsync([store] { store->_accountChangeNotification(); });
        }) == 0)
        _pairingToken = token;
}

// An account the pairing service names that the list does not know yet joins it, as the active account
// when there is none (then the claim trigger).
void DaemonAccountStore::_accountChangeNotification() {
    if (!_keyValueStore) return;
    OBDictionary announced;
    for (std::string_view key : VSAccountPairgateKeys())
        if (OBValue value = _keyValueStore->valueForDomain_key(kVSPairgateDomainMelodexStore, key); !value.isNull())
            announced.set(std::string(key), value);
    if (announced.empty()) return;
    Ref<VSAccount> account = VSAccount::make();
    account->setPairgateDictionary(announced);
    account->setAccountSource(1);
    if (!account->uniqueIdentifier() || account->accountName().empty() || _accountWithUniqueIdentifier(account->uniqueIdentifier())) return;
    const auto& list = _accounts();
    const bool makeActive = std::none_of(list.begin(), list.end(), [](const Ref<VSAccount>& each) { return each->isActive(); });
    if (_addAccount_asActiveAccount_asActiveLockerAccount(account, makeActive, false) && makeActive) _claimUserApps();
}

// The AuthenticationActive flag follows the sign-ins of this process; it touches the defaults only.
void DaemonAccountStore::observeAuthentication() {
    auto flag = [](bool active) {
        return [active](OBNotification*) {
            auto defaults = storeDefaults();
            defaults->setBool(active, AuthenticationActiveKey);
            defaults->synchronize();
        };
    };
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    _authenticationObservers = {
        center->addObserverForName_object_queue_usingBlock(VSAuthenticateBeganNotification, nullptr, nullptr, flag(true)),
        center->addObserverForName_object_queue_usingBlock(VSAuthenticateFailedNotification, nullptr, nullptr, flag(false)),
        center->addObserverForName_object_queue_usingBlock(VSAuthenticateFinishedNotification, nullptr, nullptr, flag(false))};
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
    return OBDeviceRoot::hostPath("/var/mobile/Library/com.orivane.melodexstore/accounts.plist");
}

// --- The queue ---------------------------------------------------------------------------------

void DaemonAccountStore::dispatchSync(const std::function<void()>& block) const {
    if (OBDispatchQueue::current() == _queue.get()) return block();
    obDispatchSync(_queue.get(), block);
}

void DaemonAccountStore::dispatchAsync(std::function<void()> block) const { obDispatchAsync(_queue.get(), std::move(block)); }

// --- The list ----------------------------------------------------------------------------------

std::vector<Ref<VSAccount>>& DaemonAccountStore::_accounts() const {
    if (!_accountList) {
        if (!_keyValueStore) {
            _accountList.emplace();
            return *_accountList;
        }
        _importAccountsFile();
        _accountList = _keyValueStore->copyAccounts();
        for (const Ref<VSAccount>& account : *_accountList) {
            VSAccountLoadFromKeychain(account.get());
            // A token that survived the restart keeps the account signed in.
            if (!account->secureToken().empty()) account->setAuthenticated(true);
        }
    }
    return *_accountList;
}

// The older file's accounts go into the key-value store once; the file is removed after.
void DaemonAccountStore::_importAccountsFile() const {
    const std::string path = accountsFilePath();
    if (!std::filesystem::exists(path)) return;
    OBValue stored = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
    bool known = !_keyValueStore->valueForDomain_key(kVSPairgateDomainMelodexStore, kVSKeyValueStoreKnownAccountsKey).isNull();
    if (!known && stored["accounts"].isArray()) {
        OBArray representations;
        int64_t active = 0;
        for (const OBValue& each : stored["accounts"].array()) {
            Ref<VSAccount> account = VSAccount::initWithWyreEncoding(each);
            if (!account || !account->uniqueIdentifier()) continue;
            account->setAccountScope(each["scope"].longLongValue());
            representations.push_back(OBValue(account->copyPairgateRepresentation()));
            if (account->isActive() && account->accountScope() == 0 && !active) {
                active = account->uniqueIdentifier();
                _keyValueStore->setAccountDictionary_forDomain(account->copyPairgateRepresentation(),
                                                               kVSPairgateDomainMelodexStoreDaemon);
            }
        }
        if (!_keyValueStore->setValue_forDomain_key(OBValue(representations), kVSPairgateDomainMelodexStore,
                                                    kVSKeyValueStoreKnownAccountsKey))
            return;  // kept for the next try
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

Ref<VSAccount> DaemonAccountStore::_accountWithUniqueIdentifier(int64_t identifier) const {
    Ref<VSAccount> other;
    for (const Ref<VSAccount>& account : _accounts()) {
        if (account->uniqueIdentifier() != identifier) continue;
        if (account->accountScope() == 0) return account;
        other = account;
    }
    return other;
}

std::vector<Ref<VSAccount>> DaemonAccountStore::accounts() const {
    std::vector<Ref<VSAccount>> copy;
    dispatchSync([&] { copy = _accounts(); });
    return copy;
}

Ref<VSAccount> DaemonAccountStore::firstAccountWhere(const std::function<bool(const VSAccount&)>& test) const {
    Ref<VSAccount> found;
    dispatchSync([&] {
        for (const Ref<VSAccount>& account : _accounts())
            if (test(*account)) return void(found = account);
    });
    return found;
}

Ref<VSAccount> DaemonAccountStore::activeAccount() const {
    return firstAccountWhere([](const VSAccount& account) { return account.isActive(); });
}

Ref<VSAccount> DaemonAccountStore::activeLockerAccount() const {
    return firstAccountWhere([](const VSAccount& account) { return account.isActiveLockerAccount(); });
}

Ref<VSAccount> DaemonAccountStore::accountWithUniqueIdentifier(int64_t identifier) const {
    Ref<VSAccount> found;
    dispatchSync([&] { found = _accountWithUniqueIdentifier(identifier); });
    return found;
}

Ref<VSAccount> DaemonAccountStore::accountWithUniqueIdentifier_scope(int64_t identifier, int64_t scope) const {
    return firstAccountWhere([&](const VSAccount& account) {
        return account.uniqueIdentifier() == identifier && account.accountScope() == scope;
    });
}

// --- Adding and designations -------------------------------------------------------------------

Ref<VSAccount> DaemonAccountStore::addAccount(const Ref<VSAccount>& account) {
    Ref<VSAccount> kept;
    dispatchSync([&] {
        // Already the active account: a merge, synchronised when it changed something.
        bool active = account && account->isActive();
        if (active)
            for (const Ref<VSAccount>& each : _accounts())
                if (each->isActive() && each->isEqual(account.get())) active = false;
        kept = _addAccount_asActiveAccount_asActiveLockerAccount(account, active, false);
    });
    return kept;
}

Ref<VSAccount> DaemonAccountStore::setActiveAccount(const Ref<VSAccount>& account) {
    Ref<VSAccount> kept;
    dispatchSync([&] { kept = _addAccount_asActiveAccount_asActiveLockerAccount(account, true, false); });
    return kept;
}

Ref<VSAccount> DaemonAccountStore::setActiveLockerAccount(const Ref<VSAccount>& account) {
    Ref<VSAccount> kept;
    dispatchSync([&] { kept = _addAccount_asActiveAccount_asActiveLockerAccount(account, false, true); });
    return kept;
}

Ref<VSAccount> DaemonAccountStore::_addAccount_asActiveAccount_asActiveLockerAccount(const Ref<VSAccount>& account,
                                                                                      bool active, bool locker) {
    std::vector<Ref<VSAccount>>& list = _accounts();
    if (!account || !account->uniqueIdentifier()) {
        if (active) _setActiveAccount(nullptr);
        if (locker) _setActiveLockerAccount(nullptr);
        return nullptr;
    }
    Ref<VSAccount> kept;
    bool changed = true;
    auto found = std::find_if(list.begin(), list.end(), [&](const Ref<VSAccount>& each) { return each->isEqual(account.get()); });
    if (found != list.end()) {
        kept = *found;
        changed = kept->mergeValuesFromAccount(account.get());
    } else {
        kept = account;
        // Designations are the store's to give.
        kept->setActive(false);
        kept->setActiveLockerAccount(false);
        list.push_back(kept);
    }
    if (active) {
        bool wasActive = kept->isActive();
        _setActiveAccount(kept.get());
        changed = !wasActive;
    }
    if (locker) {
        bool wasLocker = kept->isActiveLockerAccount();
        _setActiveLockerAccount(kept.get());
        changed = !wasLocker;
    }
    if (changed) _synchronizeData();
    return kept;
}

void DaemonAccountStore::_setActiveAccount(VSAccount* account) {
    OBValue last = DaemonServiceSeams::shared()->sendToService("DaemonBiometricStore", "", "lastRegisteredAccountDSID");
    if (!account || !account->uniqueIdentifier() || !last.isInteger() || last.longLongValue() != account->uniqueIdentifier())
        DaemonServiceSeams::shared()->sendToService("DaemonBiometricStore", "", "obliterateBiometricDataForDSID:", {last});
    for (const Ref<VSAccount>& each : _accounts()) each->setActive(each.get() == account);
    if (!_keyValueStore) return;
    if (account) {
        OBDictionary representation = account->copyPairgateRepresentation();
        _keyValueStore->setAccountDictionary_forDomain(representation, kVSPairgateDomainMelodexStoreDaemon);
        _keyValueStore->setAccountDictionary_forDomain(representation, kVSPairgateDomainMelodexStore);
        _keyValueStore->setValue_forDomain_key(OBValue(), kVSPairgateDomainMelodexStoreDaemon,
                                               kVSKeyValueStoreDefaultAccountNameKey);
    } else {
        _keyValueStore->removeAccountFromDomain(kVSPairgateDomainMelodexStore);
        _keyValueStore->removeAccountFromDomain(kVSPairgateDomainMelodexStoreDaemon);
    }
}

void DaemonAccountStore::_setActiveLockerAccount(VSAccount* account) {
    for (const Ref<VSAccount>& each : _accounts()) each->setActiveLockerAccount(each.get() == account);
    if (!_keyValueStore) return;
    OBValue dsid = account ? OBValue(account->uniqueIdentifier()) : OBValue();
    _keyValueStore->setValue_forDomain_key(dsid, kVSPairgateDomainMelodexStore, kVSKeyValueStoreActiveLockerAccountKey);
    _keyValueStore->setValue_forDomain_key(dsid, kVSPairgateDomainMelodexStoreDaemon, kVSKeyValueStoreActiveLockerAccountKey);
}

void DaemonAccountStore::setAccountCredits_forAccountWithUniqueIdentifier(const std::string& credits, int64_t identifier) {
    if (credits.empty() || !identifier) return;
    Ref<DaemonAccountStore> self(this);
    dispatchAsync([self, credits, identifier] { self->_setCreditsString_forAccountWithUniqueIdentifier(credits, identifier); });
}

void DaemonAccountStore::_setCreditsString_forAccountWithUniqueIdentifier(const std::string& credits, int64_t identifier) {
    Ref<VSAccount> account = _accountWithUniqueIdentifier(identifier);
    if (!account) return;
    account->setCreditsString(credits);
    _synchronizeData();
}

// --- Synchronisation ---------------------------------------------------------------------------

bool DaemonAccountStore::synchronizeData() {
    bool written = false;
    dispatchSync([&] { written = _synchronizeData(); });
    return written;
}

bool DaemonAccountStore::_synchronizeData() {
    std::vector<Ref<VSAccount>> copy = _accounts();
    if (!_keyValueStore) return false;
    std::string domain;
    OBValue dsid = _keyValueStore->copyAccountDSIDReturningDomain(&domain);
    if (dsid.isInteger()) {
        Ref<VSAccount> active = _accountWithUniqueIdentifier(dsid.longLongValue());
        if (active && active->isDemoAccount()) VSAccountCommitToUserDefaults(active.get());
        _keyValueStore->setAccountDictionary_forDomain(active ? active->copyPairgateRepresentation() : OBDictionary{}, domain);
    }
    OBArray representations;
    for (const Ref<VSAccount>& account : copy) {
        representations.push_back(OBValue(account->copyPairgateRepresentation()));
        VSAccountSaveToKeychain(account.get());
        if (!account->accountName().empty() && account->uniqueIdentifier())
            DaemonServiceSeams::shared()->sendToService("OBMediaLibraryStore", "openDefault", "setAccount:orivaneID:",
                                                        {OBValue(uint64_t(account->uniqueIdentifier())), account->accountName()});
    }
    bool written = _keyValueStore->setValue_forDomain_key(OBValue(representations), kVSPairgateDomainMelodexStore,
                                                          kVSKeyValueStoreKnownAccountsKey);
    if (!written) VSDebugLog(1, "%@: Could not write the known accounts", std::string(ClassName));
    daemonDefaults()->synchronize();
    Ref<DaemonAccountStore> self(this);
    obDispatchAsync(obDispatchGetGlobalQueue(), [self] { self->_postAccountStoreDidChange(); });
    return written;
}

void DaemonAccountStore::_postAccountStoreDidChange() {
    PSNotifyCenter::shared()->post(VSAccountsChangedNotification);
    OBNotificationCenter::defaultCenter()->postNotificationName_object(VSAccountStoreChangedNotification, this);
}

void DaemonAccountStore::reloadAccounts() {
    dispatchSync([&] { _accountList.reset(); });
    _postAccountStoreDidChange();
}

// --- Sign-out ----------------------------------------------------------------------------------

void DaemonAccountStore::signOutAccount(const Ref<VSAccount>& account) {
    dispatchSync([&] {
        if (!account) return;
        for (const Ref<VSAccount>& each : std::vector<Ref<VSAccount>>(_accounts()))
            if (each->isEqual(account.get())) _signOutAccount(each.get());
        _synchronizeData();
    });
    _postAccountStoreDidChange();
}

void DaemonAccountStore::signOutAllAccountsWithCompletionBlock(std::function<void()> completion) {
    dispatchSync([&] {
        for (const Ref<VSAccount>& each : std::vector<Ref<VSAccount>>(_accounts())) _signOutAccount(each.get());
        _synchronizeData();
    });
    _postAccountStoreDidChange();
    if (completion) completion();
}

// The platform's account of the store type with the account's user name.
void DaemonAccountStore::_removePlatformAccount(const std::string& username) {
    PSAccountStore* platform = PSAccountStore::defaultStore();
    for (const Ref<PSAccount>& found : platform->accountsWithAccountType(PSAccountTypeMelodexStore)) {
        if (found->username() != username) continue;
        platform->removeAccount_withCompletionHandler(found, [username, found](bool removed, Ref<OBError> error) {
            if (removed) VSDebugLog(3, "%@: Successfully removed PlatformAccount for account: %@ ", std::string(ClassName), username);
            else
                VSDebugLog(1, "%@: Error removing PlatformAccount: %@ %@ %@", std::string(ClassName), username, found->description(),
                           error ? error->description() : std::string("(null)"));
        });
        return;
    }
    VSDebugLog(2, "%@: Unable to find PlatformAccount for username: %@", std::string(ClassName), username);
}

void DaemonAccountStore::_signOutAccount(VSAccount* account) {
    DaemonServiceSeams* seams = DaemonServiceSeams::shared();
    const OBValue dsid(account->uniqueIdentifier());
    const bool active = account->isActive();
    if (active) {
        if (_keyValueStore) {
            _keyValueStore->removeAccountFromDomain(kVSPairgateDomainMelodexStore);
            _keyValueStore->removeAccountFromDomain(kVSPairgateDomainMelodexStoreDaemon);
        }
        LogoutOperation::queueLogoutForAccount(account);
        seams->sendToService("DaemonBiometricStore", "", "obliterateBiometricDataForDSID:", {dsid});
        auto defaults = daemonDefaults();
        for (int tokenType : {0, 1}) defaults->removeObjectForKey("LastAuthenticationTime-" + std::to_string(tokenType));
        obDispatchAsync(obDispatchGetGlobalQueue(), [] {
            DaemonServiceSeams* background = DaemonServiceSeams::shared();
            background->sendToService("StoreDownloadQueue", "sharedDownloadQueue", "cancelAllRedownloads");
            for (const char* application : {"com.orivane.Gallimart", "com.orivane.Pocketmart"})
                background->sendToService("Daemon", "daemon", "removeSnapshotsForApplicationIdentifier:", {application});
            background->sendToService("VSDevice", "currentDevice", "resetStoreFrontForSignOut");
        });
    }
    _removePlatformAccount(account->accountName());
    if (active) deleteRadioData();
    if (account->isActiveLockerAccount() && _keyValueStore) {
        _keyValueStore->setValue_forDomain_key(OBValue(), kVSPairgateDomainMelodexStore, kVSKeyValueStoreActiveLockerAccountKey);
        _keyValueStore->setValue_forDomain_key(OBValue(), kVSPairgateDomainMelodexStoreDaemon,
                                               kVSKeyValueStoreActiveLockerAccountKey);
    }
    seams->sendToService("VSWishlist", "", "deleteBackingStoreForAccountDSID:", {dsid});
    auto defaults = daemonDefaults();
    OBValue demo = defaults->objectForKey(VSAccountDemoDSPersonIDKey);
    if (demo.isInteger() && demo.longLongValue() == account->uniqueIdentifier()) {
        defaults->removeObjectForKey(VSAccountDemoOrivaneIDKey);
        defaults->removeObjectForKey(VSAccountDemoDSPersonIDKey);
        VSAccountRemoveDemoPassword(account);
    }
    seams->sendToService("VSVSubscriptionStatusCoordinator", "", "removeSubscriptionDefaultsForAccountDSID:", {dsid});
    account->resetTransientData();
    VSAccountRemoveFromKeychain(account);
    account->setActive(false);
    account->setActiveLockerAccount(false);
    defaults->synchronize();
}

void DaemonAccountStore::_claimUserApps() {
    VSDebugLog(2, "%@: Triggering claim after active user changed", std::string(ClassName));
    DaemonServiceSeams::shared()->sendToService("GallimartdHelper", "", "checkClaimsEstablishingActiveAccounts:ignoringPrevious:",
                                                {false, false});
}

// --- Authentication flag -----------------------------------------------------------------------

bool DaemonAccountStore::isExpiredForTokenType(int64_t tokenType) {
    if (tokenType != 1) return false;
    OBValue last = daemonDefaults()->objectForKey("LastAuthenticationTime-1");
    if (!last.isNumber()) return true;
    double age = OBClock::shared().date().timeIntervalSinceReferenceDate() - last.doubleValue();
    return age < 0 || age >= kRecentPasswordLifetime;
}

void DaemonAccountStore::resetExpirationForTokenType(int64_t tokenType) {
    auto defaults = daemonDefaults();
    defaults->setDouble(OBClock::shared().date().timeIntervalSinceReferenceDate(), "LastAuthenticationTime-" + std::to_string(tokenType));
    defaults->synchronize();
}

bool DaemonAccountStore::isAuthenticationActive() const { return storeDefaults()->boolForKey(AuthenticationActiveKey); }

void DaemonAccountStore::resetAuthenticationState() {
    auto defaults = storeDefaults();
    defaults->removeObjectForKey(AuthenticationActiveKey);
    defaults->synchronize();
}

// --- Messages ----------------------------------------------------------------------------------

void DaemonAccountStore::observeWyreServer(VSWyreServer* server) {
    OBClass* cls = obClassNamed("DaemonAccountStore");
    const std::pair<int64_t, const char*> handlers[] = {
        {71, "addAccountWithMessage:connection:"},
        {79, "getAccountAuthenticatedWithMessage:connection:"},
        {72, "getAccountsWithMessage:connection:"},
        {84, "getAuthenticationActiveWithMessage:connection:"},
        {73, "resetAccountWithMessage:connection:"},
        {74, "setAccountCreditsWithMessage:connection:"},
        {75, "signOutAccountsWithMessage:connection:"},
        {158, "updateAccountPasswordSettings:connection:"},
        {182, "sdk_hasActiveLockerAccount:connection:"},
    };
    for (const auto& [number, selector] : handlers) server->addObserver_selector_forMessage(cls, obSel(selector), number);
}

OBValue DaemonAccountStore::_copyWyreAccounts() const {
    OBArray encodings;
    for (const Ref<VSAccount>& account : _accounts()) encodings.push_back(account->copyWyreEncoding());
    return OBValue(encodings);
}

void DaemonAccountStore::handleMessage(VSWyreMessage* message, VSWyreChannel* connection, Work work) {
    handleGatedMessage(message, connection, isEntitled(connection), std::move(work));
}

// The gate, the keep-alive assertion and the queue: the work fills the reply (none for a message that wants none).
void DaemonAccountStore::handleGatedMessage(VSWyreMessage* message, VSWyreChannel* connection, bool admitted, Work work) {
    if (!admitted) {
        if (Ref<VSWyreMessage> reply = message->createReply()) sendReply(connection, reply.get());
        return;
    }
    keepAlive(true, AccountStoreAssertion);
    Ref<DaemonAccountStore> store = defaultStore();
    Ref<VSWyreMessage> kept(message);
    Ref<VSWyreChannel> channel(connection);
    store->dispatchAsync([store, kept, channel, work = std::move(work)] {
        Ref<VSWyreMessage> reply = kept->createReply();
        work(store.get(), reply.get());
        sendReply(channel.get(), reply.get());
        keepAlive(false, AccountStoreAssertion);
    });
}

void DaemonAccountStore::addAccountWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSAccount> account = VSAccount::initWithWyreEncoding(VSWyreDictionaryCopyCFObjectWithClass(message, "1", "OBDictionary"));
    bool active = VSWyreDictionaryCopyCFObjectWithClass(message, "2", "OBNumber").boolValue();
    bool locker = VSWyreDictionaryCopyCFObjectWithClass(message, "3", "OBNumber").boolValue();
    handleMessage(message, connection, [account, active, locker](DaemonAccountStore* store, VSWyreMessage* reply) {
        Ref<VSAccount> kept = store->_addAccount_asActiveAccount_asActiveLockerAccount(account, active, locker);
        if (kept && active) store->_claimUserApps();
        if (reply) VSWyreDictionarySetCFObject(reply, "0", store->_copyWyreAccounts());
    });
}

void DaemonAccountStore::getAccountsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    handleMessage(message, connection, [](DaemonAccountStore* store, VSWyreMessage* reply) {
        if (reply) VSWyreDictionarySetCFObject(reply, "0", store->_copyWyreAccounts());
    });
}

void DaemonAccountStore::getAccountAuthenticatedWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    OBValue context = VSWyreDictionaryCopyCFObjectWithClass(message, "1", "OBDictionary");
    handleMessage(message, connection, [context](DaemonAccountStore* store, VSWyreMessage* reply) {
        int64_t required = VSAccountGetUniqueIdentifierFromValue(context["requiredUniqueIdentifier"]);
        Ref<VSAccount> account;
        if (required) {
            account = store->_accountWithUniqueIdentifier(required);
        } else {
            for (const Ref<VSAccount>& each : store->_accounts())
                if (each->isActive() && !account) account = each;
        }
        if (reply) reply->setValue("0", account && account->isAuthenticated());
    });
}

void DaemonAccountStore::getAuthenticationActiveWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    // No gate, no queue: the flag only.
    if (Ref<VSWyreMessage> reply = message->createReply()) {
        reply->setValue("0", storeDefaults()->boolForKey(AuthenticationActiveKey));
        sendReply(connection, reply.get());
    }
}

void DaemonAccountStore::resetAccountWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    std::optional<int64_t> dsid = dsidArgument(message, "1");
    if (!isEntitled(connection)) return;  // never answered
    keepAlive(true, AccountStoreAssertion);
    Ref<DaemonAccountStore> store = defaultStore();
    store->dispatchAsync([store, dsid] {
        if (dsid)
            if (Ref<VSAccount> account = store->_accountWithUniqueIdentifier(*dsid)) {
                account->resetTransientData();
                VSAccountRemoveFromKeychain(account.get());
            }
        keepAlive(false, AccountStoreAssertion);
    });
}

void DaemonAccountStore::setAccountCreditsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    std::optional<int64_t> dsid = dsidArgument(message, "1");
    OBValue credits = VSWyreDictionaryCopyCFObjectWithClass(message, "2", "OBString");
    handleMessage(message, connection, [dsid, credits](DaemonAccountStore* store, VSWyreMessage* reply) {
        if (dsid)
            if (Ref<VSAccount> account = store->_accountWithUniqueIdentifier(*dsid)) {
                account->setCreditsString(credits.isString() ? credits.string() : std::string());
                store->_synchronizeData();
            }
        if (reply) VSWyreDictionarySetCFObject(reply, "0", store->_copyWyreAccounts());
    });
}

// 182: whether a locker account exists, for a client the user let use the media library.
void DaemonAccountStore::sdk_hasActiveLockerAccount_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    const std::string bundle = connection && connection->peer() ? VSCopyBundleIdentifierForAuditToken(connection->peer()->auditTokenData()) : "";
    handleGatedMessage(message, connection, PSPrivacyConsent::isAllowed(PSPrivacyServiceMediaLibrary, bundle),
                       [](DaemonAccountStore* store, VSWyreMessage* reply) {
                           const auto& list = store->_accounts();
                           const bool locker = std::any_of(list.begin(), list.end(),
                                                           [](const Ref<VSAccount>& each) { return each->isActiveLockerAccount(); });
                           if (reply) reply->setValue("0", locker);
                       });
}

// 158: the settings go to the store first; only a success changes the account. The assertion is held
// until the reply was sent.
void DaemonAccountStore::updateAccountPasswordSettings_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    std::optional<int64_t> dsid = dsidArgument(message, "1");
    if (!isEntitled(connection) || !dsid) {
        if (Ref<VSWyreMessage> reply = message->createReply()) sendReply(connection, reply.get());
        return;
    }
    const int64_t free = VSWyreDictionaryCopyCFObjectWithClass(message, "2", "OBNumber").longLongValue();
    const int64_t paid = VSWyreDictionaryCopyCFObjectWithClass(message, "3", "OBNumber").longLongValue();
    Ref<VSURLRequestProperties> properties =
        VSURLRequestProperties::initWithWyreEncoding(VSWyreDictionaryCopyCFObjectWithClass(message, "4", "OBDictionary"));
    if (!properties) properties = VSURLRequestProperties::make();
    Ref<DaemonAccountStore> store = defaultStore();
    // The request goes as the account it changes.
    if (Ref<VSAccount> account = store->accountWithUniqueIdentifier(*dsid); account && !account->secureToken().empty())
        properties->setValue_forHTTPHeaderField(account->secureToken(), std::string(VSHTTPHeaderXToken));
    keepAlive(true, AccountStoreAssertion);
    Ref<UpdateAccountPasswordSettingsOperation> operation =
        UpdateAccountPasswordSettingsOperation::initWithFreeDownloadsPasswordSetting_paidPurchasesPasswordSetting(free, paid, properties.get());
    Ref<VSWyreMessage> kept(message);
    Ref<VSWyreChannel> channel(connection);
    Weak<UpdateAccountPasswordSettingsOperation> weak(operation);
    operation->setCompletionBlock([store, kept, channel, weak, dsid = *dsid, free, paid] {
        Ref<UpdateAccountPasswordSettingsOperation> done = weak.lock();
        const bool succeeded = done && done->success();
        store->dispatchSync([&] {
            Ref<VSAccount> account = succeeded ? store->_accountWithUniqueIdentifier(dsid) : nullptr;
            if (!account) return;
            account->setFreeDownloadsPasswordSetting(free);
            account->setPaidPurchasesPasswordSetting(paid);
            store->_synchronizeData();
        });
        if (Ref<VSWyreMessage> reply = kept->createReply()) {
            reply->setValue("1", succeeded);
            if (done && done->error()) VSWyreDictionarySetCFObject(reply.get(), "2", OBValue(done->error()));
            sendReply(channel.get(), reply.get());
        }
        keepAlive(false, AccountStoreAssertion);
    });
    VIOperationQueue::mainQueue()->addOperation(operation.get());
}

void DaemonAccountStore::signOutAccountsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    const OBValue raw = VSWyreCreateCFObjectFromWyreObject(message->dictionary()["1"]);
    // Only a missing "1" or an empty array signs every account out; a value of another class changes nothing.
    enum class Which { All, Listed, None } which = Which::None;
    std::vector<int64_t> dsids;
    if (raw.isNull()) {
        which = Which::All;
    } else if (raw.isInteger()) {
        which = Which::Listed;
        dsids.push_back(raw.longLongValue());
    } else if (raw.isArray()) {
        which = raw.array().empty() ? Which::All : Which::Listed;
        for (const OBValue& each : raw.array())
            if (each.isInteger()) dsids.push_back(each.longLongValue());
    }
    handleMessage(message, connection, [which, dsids](DaemonAccountStore* store, VSWyreMessage* reply) {
        if (which == Which::All)
            for (const Ref<VSAccount>& each : std::vector<Ref<VSAccount>>(store->_accounts())) store->_signOutAccount(each.get());
        for (int64_t dsid : dsids)
            if (Ref<VSAccount> account = store->_accountWithUniqueIdentifier(dsid)) store->_signOutAccount(account.get());
        if (which != Which::None) store->_synchronizeData();
        if (reply) VSWyreDictionarySetCFObject(reply, "0", store->_copyWyreAccounts());
    });
}

void DaemonAccountStore::obRegister(OBRegistry& r) {
    r.def<DaemonAccountStore, VSAccountStore>("DaemonAccountStore")
        .classMethod("defaultStore", &DaemonAccountStore::defaultStore)
        .classMethod("observeWyreServer:", &DaemonAccountStore::observeWyreServer)
        .classMethod("addAccountWithMessage:connection:", &DaemonAccountStore::addAccountWithMessage_connection)
        .classMethod("getAccountsWithMessage:connection:", &DaemonAccountStore::getAccountsWithMessage_connection)
        .classMethod("getAccountAuthenticatedWithMessage:connection:",
                     &DaemonAccountStore::getAccountAuthenticatedWithMessage_connection)
        .classMethod("getAuthenticationActiveWithMessage:connection:",
                     &DaemonAccountStore::getAuthenticationActiveWithMessage_connection)
        .classMethod("resetAccountWithMessage:connection:", &DaemonAccountStore::resetAccountWithMessage_connection)
        .classMethod("setAccountCreditsWithMessage:connection:", &DaemonAccountStore::setAccountCreditsWithMessage_connection)
        .classMethod("signOutAccountsWithMessage:connection:", &DaemonAccountStore::signOutAccountsWithMessage_connection)
        .classMethod("updateAccountPasswordSettings:connection:", &DaemonAccountStore::updateAccountPasswordSettings_connection)
        .classMethod("sdk_hasActiveLockerAccount:connection:", &DaemonAccountStore::sdk_hasActiveLockerAccount_connection)
        .exposed("activeAccount", &DaemonAccountStore::activeAccount)
        .exposed("activeLockerAccount", &DaemonAccountStore::activeLockerAccount)
        .exposed("accountWithUniqueIdentifier:", &DaemonAccountStore::accountWithUniqueIdentifier)
        .exposed("accountWithUniqueIdentifier:scope:", &DaemonAccountStore::accountWithUniqueIdentifier_scope)
        .exposed("addAccount:", &DaemonAccountStore::addAccount)
        .exposed("setActiveAccount:", &DaemonAccountStore::setActiveAccount)
        .exposed("setActiveLockerAccount:", &DaemonAccountStore::setActiveLockerAccount)
        .exposed("signOutAccount:", &DaemonAccountStore::signOutAccount)
        .exposed("synchronizeData", &DaemonAccountStore::synchronizeData)
        .exposed("reloadAccounts", &DaemonAccountStore::reloadAccounts)
        .exposed("isAuthenticationActive", &DaemonAccountStore::isAuthenticationActive)
        .exposed("resetAuthenticationState", &DaemonAccountStore::resetAuthenticationState)
        .exposed("observePairingService", &DaemonAccountStore::observePairingService);
}
