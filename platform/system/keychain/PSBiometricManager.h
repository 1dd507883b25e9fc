#pragma once
// The biometric manager of the stand-in fingerprint sensor, found by name
// ("PSBiometricManager", class operation `manager`). It answers the enrolled
// identities, keeps the store's countersigned token and the DSID registered
// with the sensor (beside the sensor's own file), and runs matches for
// payment: a match takes the sensor's next scripted outcome, now or when one
// is scripted, and reports it to its delegate's `matchResult:` on the
// manager's queue.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

class OBDispatchQueue;
class OBRegistry;

// Statuses of the token and registration calls.
enum PSBiometricStatus : int64_t {
    PSBiometricStatusSuccess = 0,
    PSBiometricStatusTooManyAttempts = 5,
    PSBiometricStatusNoToken = 900,
    PSBiometricStatusRejected = 901,
    PSBiometricStatusTokenNeedsRefresh = 902,
    PSBiometricStatusNoAccount = 903,
};

// Options: the authentication token of a DSID registration (data), and a match for payment (boolean).
inline constexpr std::string_view PSBiometricOptionAuthenticationToken = "PSBiometricOptionAuthenticationToken";
inline constexpr std::string_view PSBiometricOptionPaymentMatch = "PSBiometricOptionPaymentMatch";

// Posted system-wide when the sensor's scripted outcome or enrolment changes.
inline constexpr std::string_view PSBiometricSensorChangedNotification = "com.orivane.biometrics.sensor-changed";

class PSBiometricManager : public OBObject {
public:
    static constexpr size_t kMaximumTokenLength = 64 * 1024;

    static PSBiometricManager* manager();

    // The enrolled identities (PSBiometricIdentity); the argument is unused.
    OBArray identities(const OBValue& unused) const;
    // The stored token's status; with `outToken`, its bytes when the status is 0.
    int64_t getCountersignedStoreToken(OBData* outToken) const;
    // Null clears the token.
    int64_t registerStoreToken(const OBData* token);
    int64_t registerDSID_withOptions(uint64_t dsid, const OBDictionary& options);

    // The delegate answers "matchResult:" with an identity or null.
    void setDelegate(OBObject* delegate);
    Ref<OBObject> delegate() const;
    // 0 when a match started; PSBiometricStatusRejected without an enrolled finger.
    int64_t match_withOptions(const OBValue& identities, const OBDictionary& options);
    void cancel();

    // For tools and tests: the registered DSID (0 for none), the kept token, a status every token query
    // answers instead (none: the stored state decides).
    static uint64_t registeredDSID();
    static std::optional<OBData> storedToken();
    static bool setScriptedTokenStatus(std::optional<int64_t> status);

    static void obRegister(OBRegistry&);

private:
    PSBiometricManager();
    void sensorChanged();
    void reportTouch();

    mutable std::mutex _lock;
    Weak<OBObject> _delegate;
    bool _matching = false;
    OBDispatchQueue* _queue = nullptr;
    int _notifyToken = 0;
};
