#include "vendord/accounts/DaemonBiometricStore.h"

#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VIBiometricStore.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSVCookieStorage.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/drivers/HWKeyStoreService.h"
#include "platform/system/keychain/PSBiometricIdentity.h"
#include "platform/system/keychain/PSBiometricManager.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/frame/TradewellRequestQueue.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <functional>

OB_REGISTERS(DaemonBiometricStore);

namespace {

constexpr std::string_view kClassName = "DaemonBiometricStore";
constexpr std::string_view kStateKey = "BiometricState";
constexpr std::string_view kStateEnabledKey = "BiometricStateEnabled";
constexpr std::string_view kAllowsOptInKey = "BiometricAllowsOptIn";
constexpr std::string_view kAccountIDKey = "BiometricAccountID";
constexpr std::string_view kBootDateKey = "BiometricBootDate";
constexpr std::string_view kIdentityClassName = "PSBiometricIdentity";
constexpr double kRestartSlackSeconds = 30;
constexpr std::string_view kSetupAssistantIdentifier = "com.orivane.vuruvovadevi";
constexpr std::string_view kKeepAliveAssertion = "com.orivane.vendord.BiometricStore";

int64_t dsidOf(const OBValue& value) { return value.isNumber() ? value.longLongValue() : 0; }

void handleMessage(VSWyreMessage* message, VSWyreChannel* connection, DaemonBiometricStore::ReplyBlock fill) {
    DaemonBiometricStore::_handleMessage_connection_withReplyBlock(message, connection, std::move(fill));
}

// The reply of a message whose unentitled answer is false.
void replyBool(VSWyreMessage* message, VSWyreChannel* connection, std::function<bool()> work) {
    handleMessage(message, connection, [work = std::move(work)](bool entitled, VSWyreMessage* reply) {
        reply->setValue("0", OBValue(entitled && work()));
    });
}

std::string clientOf(VSWyreChannel* connection) { return VSWyreConnectionCopyClientIdentifier(connection); }

OBValue activeAccountDSID() {
    Ref<VSAccount> active = DaemonAccountStore::defaultStore()->activeAccount();
    return active ? OBValue(active->uniqueIdentifier()) : OBValue();
}

// Message 127's enable: the opt-in operation (which sits above this class, so it is found by name) on the
// request queue, waited for on this worker thread.
bool runOptIn(const OBValue& token, const std::string& client, Ref<OBError>* outError) {
    OBClass* cls = obClassNamed("DaemonBiometricOptInOperation");
    Ref<VIOperation> optIn = cls ? obCast<VIOperation>(cls->makeInstance()) : nullptr;
    if (!optIn) {
        *outError = VSError(VSErrorUnknown, "Biometric opt-in is not available");
        return false;
    }
    if (token.isData()) obSend<void>(optIn.get(), obSel("setAuthToken:"), token.data());
    // The set-up assistant opts the active account in without a sign-in.
    if (client == kSetupAssistantIdentifier) obSend<void>(optIn.get(), obSel("setRequiresStoreAuthentication:"), false);
    TradewellRequestQueue::sharedInstance()->addOperation(optIn.get());
    optIn->waitUntilFinished();
    *outError = optIn->error();
    return optIn->success();
}

}  // namespace

DaemonBiometricStore::DaemonBiometricStore()
    : _defaults(OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))) {}

Ref<DaemonBiometricStore> DaemonBiometricStore::make() { return adopt(new DaemonBiometricStore()); }

void DaemonBiometricStore::synchronize() const { _defaults->synchronize(); }

PSBiometricManager* DaemonBiometricStore::biometricManager() {
    OBClass* cls = obClassNamed("PSBiometricManager");
    if (!cls || !obRespondsToSelector(cls, obSel("manager"))) return nullptr;
    return obSend<PSBiometricManager*>(cls, obSel("manager"));
}

bool DaemonBiometricStore::isPasscodeSet() { return HWKeyStoreService::isPasscodeSet(); }

// --- State -----------------------------------------------------------------------

int64_t DaemonBiometricStore::biometricState() const {
    OBValue state = _defaults->objectForKey(kStateKey);
    return state.isNumber() ? state.longLongValue() : 0;
}

void DaemonBiometricStore::setBiometricState(int64_t state) {
    if (state == biometricState()) return;
    _defaults->setInteger(state, kStateKey);
    if (state == 1 || state == 2) _defaults->setInteger(state, kStateEnabledKey);
    synchronize();
    PSNotifyCenter::shared()->post(kVSBiometricsStateChangedNotification, true);
}

bool DaemonBiometricStore::isBiometricStateEnabled() const {
    OBValue enabled = _defaults->objectForKey(kStateEnabledKey);
    return enabled.isNumber() && enabled.longLongValue() == 2;
}

bool DaemonBiometricStore::allowsBiometricOptIn() const {
    OBValue allows = _defaults->objectForKey(kAllowsOptInKey);
    return allows.isNumber() && allows.boolValue();
}

void DaemonBiometricStore::setAllowsBiometricOptIn(bool allows) {
    OBValue stored = _defaults->objectForKey(kAllowsOptInKey);
    if (stored.isNumber() && stored.boolValue() == allows) return;
    _defaults->setBool(allows, kAllowsOptInKey);
    synchronize();
}

bool DaemonBiometricStore::canPerformBiometricOptIn() const { return identityMap().count() > 0 && isPasscodeSet(); }

// --- Identities ----------------------------------------------------------------------

OBValue DaemonBiometricStore::identityMap() const {
    PSBiometricManager* manager = biometricManager();
    return manager ? OBValue(manager->identities(OBValue())) : OBValue();
}

std::string DaemonBiometricStore::_newUserDefaultsKeyWithAccountID(int64_t dsid) const {
    return "BioID:" + std::to_string(dsid);
}

OBArray DaemonBiometricStore::_cachedBiometricIdentitiesForAccountID(int64_t dsid) const {
    OBArray cached;
    OBClass* identityClass = obClassNamed(kIdentityClassName);
    if (!identityClass) return cached;
    OBValue stored = _defaults->objectForKey(_newUserDefaultsKeyWithAccountID(dsid));
    if (!stored.isArray()) return cached;
    // Preference data is outside data: only the identity class is made, from a bounded number of small archives.
    for (const OBValue& element : stored.array()) {
        if (cached.size() == kMaximumCachedIdentities) break;
        if (!element.isData() || element.data().length() > kMaximumCachedIdentityLength) continue;
        OBValue identity = OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error(identityClass, element.data(), nullptr);
        if (identity.objectAs<PSBiometricIdentity>()) cached.push_back(identity);
    }
    return cached;
}

bool DaemonBiometricStore::isIdentityMapValidForAccountIdentifier(int64_t dsid) const {
    OBArray cached = _cachedBiometricIdentitiesForAccountID(dsid);
    if (cached.empty()) return false;
    OBValue current = identityMap();
    if (current.count() != cached.size()) return false;
    size_t found = 0;
    for (const OBValue& c : cached) {
        Ref<PSBiometricIdentity> old = c.objectAs<PSBiometricIdentity>();
        bool matched = false;
        for (const OBValue& now : current.array())
            if (Ref<PSBiometricIdentity> identity = now.objectAs<PSBiometricIdentity>(); identity && identity->isEqual(old.get()))
                matched = true;
        if (!matched) break;
        ++found;
    }
    return found == current.count();
}

void DaemonBiometricStore::saveIdentityMap_forAccountIdentifier(const OBValue& map, int64_t dsid) {
    OBValue value;
    if (map.isArray() && map.count() > 0) {
        OBArray archives;
        for (const OBValue& identity : map.array())
            if (auto archive = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(identity, true, nullptr))
                archives.emplace_back(*archive);
        value = OBValue(archives);
    }
    _defaults->setObject(value, _newUserDefaultsKeyWithAccountID(dsid));
    synchronize();
}

// --- Registration --------------------------------------------------------------------

OBValue DaemonBiometricStore::lastRegisteredAccountIdentifier() const {
    OBValue dsid = _defaults->objectForKey(kAccountIDKey);
    return dsid.isNumber() ? dsid : OBValue();
}

void DaemonBiometricStore::registerAccountIdentifier(int64_t dsid) {
    _defaults->setObject(OBValue(dsid), kAccountIDKey);
    synchronize();
}

void DaemonBiometricStore::clearLastRegisteredAccountIdentifier() { _defaults->removeObjectForKey(kAccountIDKey); }

bool DaemonBiometricStore::hasRegisteredAccountIdentifier() const {
    PSBiometricManager* manager = biometricManager();
    return manager && manager->getCountersignedStoreToken(nullptr) != PSBiometricStatusNoAccount;
}

bool DaemonBiometricStore::registerAccountIdentifier_withAuthToken(int64_t dsid, const OBData& token) {
    bool registered = false;
    if (PSBiometricManager* manager = biometricManager()) {
        OBDictionary options{{std::string(PSBiometricOptionAuthenticationToken), OBValue(token)}};
        int64_t status = manager->registerDSID_withOptions(uint64_t(dsid), options);
        registered = status == 0;
        if (registered)
            VSDebugLog(3, "%@: Registered bio account: %lld", kClassName, (long long)dsid);
        else
            VSDebugLog(1, "%@: Could not register bio account: %lld, error: %ld", kClassName, (long long)dsid, (long)status);
    }
    registerAccountIdentifier(dsid);
    return registered;
}

bool DaemonBiometricStore::registerToken_error(const OBData& token, Ref<OBError>* outError) {
    bool saved = false;
    Ref<OBError> error;
    if (PSBiometricManager* manager = biometricManager()) {
        int64_t status = manager->registerStoreToken(&token);
        saved = status == 0;
        if (saved) {
            VSDebugLog(3, "%@: Saved bio token", kClassName);
        } else {
            if (status == PSBiometricStatusNoAccount) error = VSError(VSErrorNoAccount);
            // The token itself never reaches the log: its length only.
            VSDebugLog(1, "%@: Could not save bio token: %ld (%lu bytes)", kClassName, (long)status,
                       (unsigned long)token.length());
        }
    }
    _defaults->setObject(OBValue(_bootDate()), kBootDateKey);
    synchronize();
    if (!saved && outError) *outError = error ? error : VSError(VSErrorUnknown);
    return saved;
}

OBDate DaemonBiometricStore::_bootDate() const { return PSLockState::bootDate(); }

BiometricTokenAvailability DaemonBiometricStore::tokenAvailabilityForAccountIdentifier(const OBValue& dsid) const {
    PSBiometricManager* manager = biometricManager();
    if (dsid.isNull()) {
        if (!manager) return BiometricTokenAvailabilityUnavailable;
        int64_t status = manager->getCountersignedStoreToken(nullptr);
        return status == 0 || status == PSBiometricStatusTokenNeedsRefresh ? BiometricTokenAvailabilityAvailable
                                                                             : BiometricTokenAvailabilityUnavailable;
    }
    if (!isPasscodeSet() || identityMap().count() == 0) return BiometricTokenAvailabilityNoPasscodeOrFinger;
    OBValue registered = lastRegisteredAccountIdentifier();
    if (registered.isNull() || registered.longLongValue() != dsidOf(dsid)) return BiometricTokenAvailabilityOtherAccount;
    if (!isIdentityMapValidForAccountIdentifier(dsidOf(dsid))) return BiometricTokenAvailabilityFingersChanged;
    if (!manager) return BiometricTokenAvailabilityUnavailable;
    int64_t status = manager->getCountersignedStoreToken(nullptr);
    if (status == 0 || status == PSBiometricStatusTokenNeedsRefresh) return BiometricTokenAvailabilityAvailable;
    VSDebugLog(1, "%@: Bio token is unavailable for unknown reason: %ld", kClassName, (long)status);
    OBValue stored = _defaults->objectForKey(kBootDateKey);
    double since = stored.isDate() ? _bootDate().timeIntervalSinceReferenceDate() - stored.date().timeIntervalSinceReferenceDate()
                                   : 0;
    if (since > kRestartSlackSeconds)
        return VIBiometricStore::shouldUsePrintkey2() ? BiometricTokenAvailabilityAvailable
                                                      : BiometricTokenAvailabilityInvalidAfterRestart;
    return BiometricTokenAvailabilityUnavailable;
}

void DaemonBiometricStore::obliterateBiometricsForAccountIdentifier(const OBValue& dsid) {
    if (PSBiometricManager* manager = biometricManager()) manager->registerStoreToken(nullptr);
    deletePrintkeyTokenForAccountIdentifier(dsid);
    setBiometricState(0);
}

void DaemonBiometricStore::deletePrintkeyTokenForAccountIdentifier(const OBValue& dsid) {
    if (!dsid.isNumber()) return;
    if (Ref<VSVCookieStorage> storage = VSVCookieStorage::sharedStorage())
        storage->removeCookiesNamed("mt-tid-" + std::to_string(dsid.longLongValue()));
}

// The store framework's settings update is not built here: the call is recorded and answers nothing.
void DaemonBiometricStore::updatePrintkeySettingsForAccountIdentifier(int64_t dsid, std::string_view className) {
    OBValue status = DaemonServiceSeams::shared()->sendToService("VIBiometricUpdatePrintkeySettingsOperation", "",
                                                                 "updateSettingsForAccountIdentifier:", {dsid});
    if (status.isNumber() && status.longLongValue() == 0)
        VSDebugLog(3, "%@: UpdatePrintkeySettings request completed with status: %@", className, status);
    else
        VSDebugLog(1, "%@: UpdatePrintkeySettings request failed with status: %@, error: %@", className, status, OBValue());
}

OBValue DaemonBiometricStore::lastRegisteredAccountDSID() { return make()->lastRegisteredAccountIdentifier(); }

void DaemonBiometricStore::obliterateBiometricDataForDSID(const OBValue& dsid) {
    make()->obliterateBiometricsForAccountIdentifier(dsid);
}

// --- Messages ------------------------------------------------------------------------

void DaemonBiometricStore::_handleMessage_connection_withReplyBlock(VSWyreMessage* message, VSWyreChannel* connection,
                                                                    ReplyBlock fill) {
    Ref<VSWyreMessage> kept(message);
    Ref<VSWyreChannel> channel(connection);
    auto work = [kept, channel, fill = std::move(fill)] {
        bool entitled = VSWyreConnectionHasEntitlement(channel.get(), kVSMelodexStorePrivateEntitlement) ||
                        VSWyreConnectionHasEntitlement(channel.get(), kVSMelodexStoreEntitlementBiometrics);
        if (!entitled) VSDebugLog(1, "%@: Rejecting message from unentitled client", kClassName);
        Ref<VSWyreMessage> reply = kept->createReply();
        if (!reply) return;
        if (!entitled) VSWyreDictionarySetObject(reply.get(), "1", OBValue(VSError(VSErrorNotEntitled)));
        fill(entitled, reply.get());
        if (channel) channel->sendMessage(reply.get());
    };
    // An opt-in waits on the user for minutes: the daemon must not idle out under it when its client goes.
    // The daemon runs it on the global queue.
    Daemon::daemon()->keepAliveWithAssertion_block(std::string(kKeepAliveAssertion), std::move(work));
}

void DaemonBiometricStore::observeWyreServer(VSWyreServer* server) {
    OBClass* cls = obClassNamed(kClassName);
    const std::pair<int64_t, const char*> handlers[] = {
        {189, "getIdentityMapCountWithMessage:connection:"}, {126, "getStateWithMessage:connection:"},
        {190, "isIdentityMapValidWithMessage:connection:"},  {128, "resetWithMessage:connection:"},
        {191, "saveIdentityMapWithMessage:connection:"},     {127, "setEnabledWithMessage:connection:"},
        {129, "setAllowedWithMessage:connection:"},
    };
    for (const auto& [number, selector] : handlers) server->addObserver_selector_forMessage(cls, obSel(selector), number);
}

int64_t DaemonBiometricStore::clientState() const {
    if (activeAccountDSID().isNull()) return 3;
    int64_t mapped;
    switch (biometricState()) {
    case 0: mapped = 2; break;
    case 1: mapped = 0; break;
    case 2: return 1;
    default: return 5;
    }
    if (!allowsBiometricOptIn() || !canPerformBiometricOptIn()) return 5;
    return mapped;
}

void DaemonBiometricStore::getStateWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    handleMessage(message, connection, [](bool entitled, VSWyreMessage* reply) {
        reply->setValue("0", OBValue(entitled ? make()->clientState() : int64_t(5)));
    });
}

void DaemonBiometricStore::setEnabledWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    bool enable = VSWyreDictionaryCopyCFObjectWithClass(message, "1", "OBNumber").boolValue();
    OBValue token = VSWyreDictionaryCopyCFObjectWithClass(message, "2", "OBData");
    std::string client = clientOf(connection);
    handleMessage(message, connection, [enable, token, client](bool entitled, VSWyreMessage* reply) {
        if (!entitled) {
            reply->setValue("0", OBValue(false));
            return;
        }
        if (!enable) {
            VSDebugLog(2, "%@: Disable biometrics for client: %@", kClassName, client);
            make()->setBiometricState(1);
            reply->setValue("0", OBValue(true));
            return;
        }
        VSDebugLog(2, "%@: Enable biometrics for client: %@", kClassName, client);
        Ref<OBError> error;
        bool success = runOptIn(token, client, &error);
        reply->setValue("0", OBValue(success));
        if (error) VSWyreDictionarySetObject(reply, "1", OBValue(error));
    });
}

void DaemonBiometricStore::resetWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    std::string client = clientOf(connection);
    replyBool(message, connection, [client] {
        VSDebugLog(2, "%@: Reset biometrics for client: %@", kClassName, client);
        make()->obliterateBiometricsForAccountIdentifier(activeAccountDSID());
        return true;
    });
}

void DaemonBiometricStore::setAllowedWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    bool allowed = VSWyreDictionaryCopyCFObjectWithClass(message, "1", "OBNumber").boolValue();
    std::string client = clientOf(connection);
    replyBool(message, connection, [allowed, client] {
        VSDebugLog(2, "%@: Set biometrics allowed: %d for client: %@", kClassName, int(allowed), client);
        make()->setAllowsBiometricOptIn(allowed);
        return true;
    });
}

void DaemonBiometricStore::getIdentityMapCountWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    handleMessage(message, connection, [](bool entitled, VSWyreMessage* reply) {
        reply->setValue("0", OBValue(static_cast<unsigned long long>(entitled ? make()->identityMap().count() : 0)));
    });
}

void DaemonBiometricStore::isIdentityMapValidWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    OBValue dsid = VSWyreDictionaryCopyCFObjectWithClass(message, "1", "OBNumber");
    replyBool(message, connection, [dsid] { return make()->isIdentityMapValidForAccountIdentifier(dsidOf(dsid)); });
}

void DaemonBiometricStore::saveIdentityMapWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    OBValue dsid = VSWyreDictionaryCopyCFObjectWithClass(message, "1", "OBNumber");
    replyBool(message, connection, [dsid] {
        Ref<DaemonBiometricStore> store = make();
        store->saveIdentityMap_forAccountIdentifier(store->identityMap(), dsidOf(dsid));
        return true;
    });
}

void DaemonBiometricStore::obRegister(OBRegistry& r) {
    r.def<DaemonBiometricStore, OBObject>("DaemonBiometricStore")
        .factory([] { return Ref<OBObject>(make()); })
        .classMethod("observeWyreServer:", &DaemonBiometricStore::observeWyreServer)
        .classMethod("lastRegisteredAccountDSID", &DaemonBiometricStore::lastRegisteredAccountDSID)
        .classMethod("obliterateBiometricDataForDSID:", &DaemonBiometricStore::obliterateBiometricDataForDSID)
        .classMethod("getStateWithMessage:connection:", &DaemonBiometricStore::getStateWithMessage_connection)
        .classMethod("setEnabledWithMessage:connection:", &DaemonBiometricStore::setEnabledWithMessage_connection)
        .classMethod("resetWithMessage:connection:", &DaemonBiometricStore::resetWithMessage_connection)
        .classMethod("setAllowedWithMessage:connection:", &DaemonBiometricStore::setAllowedWithMessage_connection)
        .classMethod("getIdentityMapCountWithMessage:connection:", &DaemonBiometricStore::getIdentityMapCountWithMessage_connection)
        .classMethod("isIdentityMapValidWithMessage:connection:", &DaemonBiometricStore::isIdentityMapValidWithMessage_connection)
        .classMethod("saveIdentityMapWithMessage:connection:", &DaemonBiometricStore::saveIdentityMapWithMessage_connection)
        .exposed("biometricState", &DaemonBiometricStore::biometricState)
        .exposed("setBiometricState:", &DaemonBiometricStore::setBiometricState)
        .exposed("isBiometricStateEnabled", &DaemonBiometricStore::isBiometricStateEnabled)
        .exposed("allowsBiometricOptIn", &DaemonBiometricStore::allowsBiometricOptIn)
        .exposed("setAllowsBiometricOptIn:", &DaemonBiometricStore::setAllowsBiometricOptIn)
        .exposed("canPerformBiometricOptIn", &DaemonBiometricStore::canPerformBiometricOptIn)
        .exposed("identityMap", &DaemonBiometricStore::identityMap)
        .exposed("isIdentityMapValidForAccountIdentifier:", &DaemonBiometricStore::isIdentityMapValidForAccountIdentifier)
        .exposed("saveIdentityMap:forAccountIdentifier:", &DaemonBiometricStore::saveIdentityMap_forAccountIdentifier)
        .exposed("lastRegisteredAccountIdentifier", &DaemonBiometricStore::lastRegisteredAccountIdentifier)
        .exposed("registerAccountIdentifier:", &DaemonBiometricStore::registerAccountIdentifier)
        .exposed("clearLastRegisteredAccountIdentifier", &DaemonBiometricStore::clearLastRegisteredAccountIdentifier)
        .exposed("hasRegisteredAccountIdentifier", &DaemonBiometricStore::hasRegisteredAccountIdentifier)
        .exposed("registerAccountIdentifier:withAuthToken:", &DaemonBiometricStore::registerAccountIdentifier_withAuthToken)
        .exposed("registerToken:error:", &DaemonBiometricStore::registerToken_error)
        .exposed("obliterateBiometricsForAccountIdentifier:", &DaemonBiometricStore::obliterateBiometricsForAccountIdentifier)
        .exposed("deletePrintkeyTokenForAccountIdentifier:", &DaemonBiometricStore::deletePrintkeyTokenForAccountIdentifier)
        .exposed("_newUserDefaultsKeyWithAccountID:", &DaemonBiometricStore::_newUserDefaultsKeyWithAccountID);
}
