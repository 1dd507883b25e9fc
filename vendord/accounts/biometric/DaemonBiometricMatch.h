#pragma once
// What a fingerprint confirmation came to: how it ended, the fingers enrolled
// at a match and the sensor's countersigned store token read after it.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>

class OBRegistry;

enum DaemonBiometricMatchType : int64_t {
    DaemonBiometricMatchTypeAlertFailed = 0,
    DaemonBiometricMatchTypeCancelled = 1,
    DaemonBiometricMatchTypeNotPossible = 2,
    DaemonBiometricMatchTypeMatched = 3,
    DaemonBiometricMatchTypeNoToken = 4,
    DaemonBiometricMatchTypeUsePassword = 5,
    DaemonBiometricMatchTypeTooManyAttempts = 6,
};

class DaemonBiometricMatch : public OBObject {
public:
    static Ref<DaemonBiometricMatch> make(int64_t matchType);
    Ref<DaemonBiometricMatch> copy() const;

    int64_t matchType() const { return _matchType; }
    void setMatchType(int64_t type) { _matchType = type; }
    const OBArray& biometricIdentities() const { return _biometricIdentities; }
    void setBiometricIdentities(OBArray identities) { _biometricIdentities = std::move(identities); }
    const std::optional<OBData>& tokenData() const { return _tokenData; }
    void setTokenData(std::optional<OBData> token) { _tokenData = std::move(token); }
    // The token as a value: data, or null without one.
    OBValue tokenDataValue() const { return _tokenData ? OBValue(*_tokenData) : OBValue(); }

    static void obRegister(OBRegistry&);

private:
    DaemonBiometricMatch() = default;
    int64_t _matchType = DaemonBiometricMatchTypeAlertFailed;
    OBArray _biometricIdentities;
    std::optional<OBData> _tokenData;
};
