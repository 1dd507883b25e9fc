#include "vendord/accounts/authenticate/SignInResponse.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"

OB_REGISTERS(SignInResponse);

bool SignInResponse::deviceSupportsSingleSignOn() {
    static const bool supports = [] {
        OBValue number = PSDevice::currentDevice()->propertyForKey("DeviceClassNumber");
        return (number.isNumber() ? number.longLongValue() : -1) != 4;
    }();
    return supports;
}

int64_t SignInResponse::signInResponseType() const {
    std::lock_guard guard(_lock);
    return _type;
}

void SignInResponse::setSignInResponseType(int64_t type) {
    std::lock_guard guard(_lock);
    _type = type;
}

std::string SignInResponse::userName() const {
    std::lock_guard guard(_lock);
    return _userName;
}

void SignInResponse::setUserName(std::string name) {
    std::lock_guard guard(_lock);
    _userName = std::move(name);
}

std::string SignInResponse::password() const {
    std::lock_guard guard(_lock);
    return _password;
}

void SignInResponse::setPassword(std::string password) {
    std::lock_guard guard(_lock);
    _password = std::move(password);
}

std::string SignInResponse::altDSID() const {
    std::lock_guard guard(_lock);
    return _altDSID;
}

void SignInResponse::setAltDSID(std::string altDSID) {
    std::lock_guard guard(_lock);
    _altDSID = std::move(altDSID);
}

std::optional<std::string> SignInResponse::singleSignOnCredential() const {
    if (!deviceSupportsSingleSignOn()) return std::nullopt;
    std::lock_guard guard(_lock);
    return _credential;
}

void SignInResponse::setSingleSignOnCredential(std::optional<std::string> credential) {
    if (!deviceSupportsSingleSignOn()) return;
    std::lock_guard guard(_lock);
    _credential = std::move(credential);
}

std::string SignInResponse::description() const {
    std::lock_guard guard(_lock);
    return "<SignInResponse type " + std::to_string(_type) + (_userName.empty() ? "" : " " + _userName) +
           (_password.empty() ? "" : " password ****") + ">";
}

void SignInResponse::obRegister(OBRegistry& r) {
    r.def<SignInResponse, OBObject>("SignInResponse")
        .exposed("signInResponseType", &SignInResponse::signInResponseType)
        .exposed("setSignInResponseType:", &SignInResponse::setSignInResponseType);
}
