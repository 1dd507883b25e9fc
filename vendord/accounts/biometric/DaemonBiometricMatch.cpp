#include "vendord/accounts/biometric/DaemonBiometricMatch.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(DaemonBiometricMatch);

Ref<DaemonBiometricMatch> DaemonBiometricMatch::make(int64_t matchType) {
    Ref<DaemonBiometricMatch> match = adopt(new DaemonBiometricMatch());
    match->_matchType = matchType;
    return match;
}

Ref<DaemonBiometricMatch> DaemonBiometricMatch::copy() const {
    Ref<DaemonBiometricMatch> other = make(_matchType);
    other->_biometricIdentities = _biometricIdentities;
    other->_tokenData = _tokenData;
    return other;
}

void DaemonBiometricMatch::obRegister(OBRegistry& r) {
    r.def<DaemonBiometricMatch, OBObject>("DaemonBiometricMatch")
        .exposed("matchType", &DaemonBiometricMatch::matchType)
        .exposed("biometricIdentities", &DaemonBiometricMatch::biometricIdentities)
        .exposed("tokenDataValue", &DaemonBiometricMatch::tokenDataValue);
}
