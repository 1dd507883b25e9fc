#pragma once
// Fingerprint confirmation of store purchases and sign-ins: whether the user
// turned it on, whether opting in may be offered, which account is registered
// with the sensor, the fingers each account last saw and the boot time of the
// last token registration. Nothing is kept in memory: every instance reads
// and writes the store's preference domain, so callers make one and drop it.
// The class also serves the biometric messages of the store clients.

#include "platform/core/OBDate.h"
#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>
#include <string_view>

class OBRegistry;
class OBUserDefaults;
class PSBiometricManager;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

// Posted system-wide whenever the biometric state changes.
inline constexpr std::string_view kVSBiometricsStateChangedNotification = "kVSBiometricsStateChangedNotification";

enum BiometricTokenAvailability : int64_t {
    BiometricTokenAvailabilityAvailable = 0,
    BiometricTokenAvailabilityInvalidAfterRestart = 1,
    BiometricTokenAvailabilityFingersChanged = 2,
    BiometricTokenAvailabilityNoPasscodeOrFinger = 3,
    BiometricTokenAvailabilityOtherAccount = 4,
    BiometricTokenAvailabilityUnavailable = 5,
};

class DaemonBiometricStore : public OBObject {
public:
    // At most this many cached identities of this size are read back for an account.
    static constexpr size_t kMaximumCachedIdentities = 64;
    static constexpr size_t kMaximumCachedIdentityLength = 4096;

    static Ref<DaemonBiometricStore> make();

    // 0 not chosen, 1 disabled, 2 enabled.
    int64_t biometricState() const;
    void setBiometricState(int64_t state);
    bool isBiometricStateEnabled() const;
    bool allowsBiometricOptIn() const;
    void setAllowsBiometricOptIn(bool allows);
    bool canPerformBiometricOptIn() const;

    // The enrolled identities, null without a biometric manager.
    OBValue identityMap() const;
    bool isIdentityMapValidForAccountIdentifier(int64_t dsid) const;
    void saveIdentityMap_forAccountIdentifier(const OBValue& map, int64_t dsid);

    // The DSID registered last, null for none.
    OBValue lastRegisteredAccountIdentifier() const;
    void registerAccountIdentifier(int64_t dsid);
    void clearLastRegisteredAccountIdentifier();
    bool hasRegisteredAccountIdentifier() const;
    bool registerAccountIdentifier_withAuthToken(int64_t dsid, const OBData& token);
    bool registerToken_error(const OBData& token, Ref<OBError>* outError);

    // A DSID (number) or null.
    BiometricTokenAvailability tokenAvailabilityForAccountIdentifier(const OBValue& dsid) const;
    void obliterateBiometricsForAccountIdentifier(const OBValue& dsid);
    void deletePrintkeyTokenForAccountIdentifier(const OBValue& dsid);

    OBDate _bootDate() const;
    OBArray _cachedBiometricIdentitiesForAccountID(int64_t dsid) const;
    std::string _newUserDefaultsKeyWithAccountID(int64_t dsid) const;

    // Device management's "passcode set".
    static bool isPasscodeSet();
    static PSBiometricManager* biometricManager();

    // Second generation: asks the store to update the account's fingerprint settings, without waiting;
    // the answer is only logged, under the caller's class name.
    static void updatePrintkeySettingsForAccountIdentifier(int64_t dsid, std::string_view className);

    // What the account store asks of the class.
    static OBValue lastRegisteredAccountDSID();
    static void obliterateBiometricDataForDSID(const OBValue& dsid);

    // --- Messages ------------------------------------------------------------
    // The frame of the biometric messages: on the global queue, the private or biometrics entitlement, an
    // unentitled client's reply holding VSErrorDomain 107 under "1"; the block fills the reply.
    using ReplyBlock = std::function<void(bool entitled, VSWyreMessage* reply)>;
    static void _handleMessage_connection_withReplyBlock(VSWyreMessage* message, VSWyreChannel* connection, ReplyBlock block);
    static void observeWyreServer(VSWyreServer* server);
    static void getStateWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void setEnabledWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void resetWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void setAllowedWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void getIdentityMapCountWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void isIdentityMapValidWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void saveIdentityMapWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);

    static void obRegister(OBRegistry&);

private:
    DaemonBiometricStore();
    void synchronize() const;
    int64_t clientState() const;

    Ref<OBUserDefaults> _defaults;
};
