#pragma once
// The credentials one sign-in step obtained: how it ended (0 none or failed,
// 1 cancelled, 2 create an account instead, 3 credentials, 7 account creation
// restricted), the user name and password, the alternate DSID and, on devices
// with single sign-on, a credential holding the password. Its description
// never shows the password.

#include "platform/core/OBObject.h"

#include <mutex>
#include <optional>
#include <string>

class OBRegistry;

inline constexpr int64_t SignInResponseTypeNone = 0;
inline constexpr int64_t SignInResponseTypeCancelled = 1;
inline constexpr int64_t SignInResponseTypeCreateAccount = 2;
inline constexpr int64_t SignInResponseTypeCredentials = 3;
inline constexpr int64_t SignInResponseTypeRestricted = 7;

class SignInResponse : public OBObject {
public:
    static Ref<SignInResponse> make() { return adopt(new SignInResponse(SignInResponseTypeNone)); }
    static Ref<SignInResponse> initWithResponseType(int64_t type) { return adopt(new SignInResponse(type)); }
    // The device class number ("DeviceClassNumber", -1 without one) is not 4; asked once.
    static bool deviceSupportsSingleSignOn();

    int64_t signInResponseType() const;
    void setSignInResponseType(int64_t type);
    std::string userName() const;
    void setUserName(std::string name);
    std::string password() const;
    void setPassword(std::string password);
    std::string altDSID() const;
    void setAltDSID(std::string altDSID);
    // The credential: the password it holds; none on devices without single sign-on.
    std::optional<std::string> singleSignOnCredential() const;
    void setSingleSignOnCredential(std::optional<std::string> credential);

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    explicit SignInResponse(int64_t type) : _type(type) {}
    mutable std::mutex _lock;
    int64_t _type;
    std::string _userName;
    std::string _password;
    std::string _altDSID;
    std::optional<std::string> _credential;
};
