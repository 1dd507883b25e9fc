#include "vendord/accounts/DaemonBiometricStore.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"

OB_REGISTERS(DaemonBiometricStore);

Ref<DaemonBiometricStore> DaemonBiometricStore::make() { return adopt(new DaemonBiometricStore()); }

DaemonBiometricStore* DaemonBiometricStore::sharedStore() {
    static DaemonBiometricStore* store = make().leak();
    return store;
}

bool DaemonBiometricStore::allowsBiometricOptIn() const {
    std::lock_guard guard(_lock);
    return _allowsBiometricOptIn;
}

void DaemonBiometricStore::setAllowsBiometricOptIn(bool allows) {
    std::lock_guard guard(_lock);
    _allowsBiometricOptIn = allows;
}

void DaemonBiometricStore::observeWyreServer(VSWyreServer*) {
    VSDebugLog(3, "DaemonBiometricStore: biometric messages are not served in this build");
}

int64_t DaemonBiometricStore::biometricState() const {
    std::lock_guard guard(_lock);
    return _state;
}

void DaemonBiometricStore::setBiometricState(int64_t state) {
    std::lock_guard guard(_lock);
    _state = state;
}

bool DaemonBiometricStore::registerToken_error(const OBData&, Ref<OBError>* outError) {
    // The token is not looked at, kept or logged: there is no keychain to register it with here.
    VSDebugLog(1, "DaemonBiometricStore: Biometric registration is not part of this build");
    if (outError) *outError = VSError(VSErrorUnknown);
    return false;
}

void DaemonBiometricStore::clearLastRegisteredAccountIdentifier() {
    std::lock_guard guard(_lock);
    _lastRegisteredAccountIdentifier = 0;
}

int64_t DaemonBiometricStore::lastRegisteredAccountIdentifier() const {
    std::lock_guard guard(_lock);
    return _lastRegisteredAccountIdentifier;
}

void DaemonBiometricStore::obRegister(OBRegistry& r) {
    r.def<DaemonBiometricStore, OBObject>("DaemonBiometricStore")
        .classMethod("observeWyreServer:", &DaemonBiometricStore::observeWyreServer)
        .exposed("biometricState", &DaemonBiometricStore::biometricState)
        .exposed("setBiometricState:", &DaemonBiometricStore::setBiometricState)
        .exposed("identityMap", &DaemonBiometricStore::identityMap)
        .exposed("registerToken:error:", &DaemonBiometricStore::registerToken_error)
        .exposed("clearLastRegisteredAccountIdentifier", &DaemonBiometricStore::clearLastRegisteredAccountIdentifier);
}
