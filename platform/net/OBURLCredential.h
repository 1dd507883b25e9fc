#pragma once
// A user name and password for an authentication challenge, and how long the
// answer may be kept. Clients send it keyed-archived, so it decodes only under
// secure coding; its description never shows the password.

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>

class OBRegistry;

enum OBURLCredentialPersistence : int64_t {
    OBURLCredentialPersistenceNone = 0,
    OBURLCredentialPersistenceForSession = 1,
    OBURLCredentialPersistencePermanent = 2,
    OBURLCredentialPersistenceSynchronizable = 3,
};

class OBURLCredential : public OBObject, public OBSecureCoding {
public:
    static Ref<OBURLCredential> make() { return adopt(new OBURLCredential()); }
    // credentialWithUser:password:persistence: — an unknown persistence reads as none.
    static Ref<OBURLCredential> credentialWithUser_password_persistence(std::string user, std::string password,
                                                                        int64_t persistence);

    const std::string& user() const noexcept { return _user; }
    const std::string& password() const noexcept { return _password; }
    bool hasPassword() const noexcept { return !_password.empty(); }
    OBURLCredentialPersistence persistence() const noexcept { return _persistence; }

    bool isEqual(const OBURLCredential* other) const;
    // By name ("isEqual:") and in collections too, not identity.
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    static void obRegister(OBRegistry&);

private:
    OBURLCredential() = default;
    static OBURLCredentialPersistence checkedPersistence(int64_t value);

    std::string _user;
    std::string _password;
    OBURLCredentialPersistence _persistence = OBURLCredentialPersistenceNone;
};
