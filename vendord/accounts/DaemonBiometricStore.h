#pragma once
// Whether biometric purchases are set up on this device, and for which
// accounts. Biometric registration is not part of this build: the state is 0
// (not set up) until something sets it, the identity map is empty, and
// registering a token fails with VSErrorDomain 100.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>

class OBRegistry;
class VSWyreServer;

class DaemonBiometricStore : public OBObject {
public:
    static Ref<DaemonBiometricStore> make();
    // The daemon's one store, made on first use.
    static DaemonBiometricStore* sharedStore();
    static void observeWyreServer(VSWyreServer* server);

    // 2 means biometric purchases are set up.
    int64_t biometricState() const;
    void setBiometricState(int64_t state);
    OBDictionary identityMap() const { return {}; }
    bool registerToken_error(const OBData& token, Ref<OBError>* outError);
    // Whether the store lets the user opt in to biometric purchases ("m-allowed" of a sign-in).
    bool allowsBiometricOptIn() const;
    void setAllowsBiometricOptIn(bool allows);
    void clearLastRegisteredAccountIdentifier();
    int64_t lastRegisteredAccountIdentifier() const;

    static void obRegister(OBRegistry&);

private:
    DaemonBiometricStore() = default;
    mutable std::mutex _lock;
    int64_t _state = 0;
    bool _allowsBiometricOptIn = false;
    int64_t _lastRegisteredAccountIdentifier = 0;
};
