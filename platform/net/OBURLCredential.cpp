#include "platform/net/OBURLCredential.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(OBURLCredential);

OBURLCredentialPersistence OBURLCredential::checkedPersistence(int64_t value) {
    if (value < OBURLCredentialPersistenceNone || value > OBURLCredentialPersistenceSynchronizable)
        return OBURLCredentialPersistenceNone;
    return static_cast<OBURLCredentialPersistence>(value);
}

Ref<OBURLCredential> OBURLCredential::credentialWithUser_password_persistence(std::string user, std::string password,
                                                                              int64_t persistence) {
    Ref<OBURLCredential> credential = make();
    credential->_user = std::move(user);
    credential->_password = std::move(password);
    credential->_persistence = checkedPersistence(persistence);
    return credential;
}

bool OBURLCredential::isEqual(const OBURLCredential* other) const {
    return other && other->_user == _user && other->_password == _password && other->_persistence == _persistence;
}

bool OBURLCredential::isEqual(const OBObject* other) const {
    const auto* credential = dynamic_cast<const OBURLCredential*>(other);
    return credential && isEqual(credential);
}

size_t OBURLCredential::hash() const { return std::hash<std::string>{}(_user) ^ size_t(_persistence); }

std::string OBURLCredential::description() const {
    // Descriptions end up in logs: say only whether there is a password.
    return obStringWithFormat("<OBURLCredential %p: user: %@, has password: %s, persistence: %lld>", static_cast<const void*>(this), _user,
                              hasPassword() ? "YES" : "NO", (long long)_persistence);
}

void OBURLCredential::encodeWithCoder(OBCoder* coder) {
    coder->encodeObject_forKey(_user, "user");
    coder->encodeObject_forKey(_password, "password");
    coder->encodeInt64_forKey(_persistence, "persistence");
}

bool OBURLCredential::initWithCoder(OBCoder* coder) {
    _user = coder->decodeObjectOfClasses_forKey({"OBString"}, "user").string();
    _password = coder->decodeObjectOfClasses_forKey({"OBString"}, "password").string();
    _persistence = checkedPersistence(coder->decodeInt64ForKey("persistence"));
    return coder->error() == nullptr;
}

void OBURLCredential::obRegister(OBRegistry& r) {
    r.def<OBURLCredential, OBObject>("OBURLCredential")
        .adopts("OBSecureCoding")
        .exposed("encodeWithCoder:", &OBURLCredential::encodeWithCoder)
        .exposed("initWithCoder:", &OBURLCredential::initWithCoder)
        .classMethod("supportsSecureCoding", &OBURLCredential::supportsSecureCoding)
        .exposed("user", &OBURLCredential::user)
        .exposed("password", &OBURLCredential::password)
        .exposed("hasPassword", &OBURLCredential::hasPassword);
}
