#include "platform/system/keychain/PSBiometricIdentity.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PSBiometricIdentity);

Ref<PSBiometricIdentity> PSBiometricIdentity::make(std::string uuid) {
    Ref<PSBiometricIdentity> identity = adopt(new PSBiometricIdentity());
    identity->_uuid = std::move(uuid);
    return identity;
}

void PSBiometricIdentity::encodeWithCoder(OBCoder* coder) { coder->encodeObject_forKey(_uuid, "uuid"); }

bool PSBiometricIdentity::initWithCoder(OBCoder* coder) {
    _uuid = coder->decodeObjectOfClasses_forKey({"OBString"}, "uuid").string();
    return coder->error() == nullptr && !_uuid.empty() && _uuid.size() <= 64;
}

void PSBiometricIdentity::obRegister(OBRegistry& r) {
    r.def<PSBiometricIdentity, OBObject>("PSBiometricIdentity")
        .adopts("OBSecureCoding")
        .exposed("encodeWithCoder:", &PSBiometricIdentity::encodeWithCoder)
        .exposed("initWithCoder:", &PSBiometricIdentity::initWithCoder)
        .classMethod("supportsSecureCoding", &PSBiometricIdentity::supportsSecureCoding)
        .exposed("uuid", &PSBiometricIdentity::uuid);
}
