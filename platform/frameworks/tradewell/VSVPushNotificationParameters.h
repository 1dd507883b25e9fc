#pragma once
// What a store client asks of the store's push service through the daemon
// (message 130): add (0) or remove (1) a push notification type for an
// account, in a push environment, with the parameters to post. It travels as
// {"accountIdentifier"?, "requestType", "environmentName"?, "parameters"}.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string>

class OBRegistry;

enum VSVPushNotificationRequestType : int64_t {
    VSVPushNotificationRequestTypeAdd = 0,
    VSVPushNotificationRequestTypeRemove = 1,
};

class VSVPushNotificationParameters : public OBObject {
public:
    static Ref<VSVPushNotificationParameters> make() { return adopt(new VSVPushNotificationParameters()); }
    // Null unless the encoding is a dictionary; values of the wrong kind read as none.
    static Ref<VSVPushNotificationParameters> initWithWyreEncoding(const OBValue& encoding);
    OBValue copyWyreEncoding() const;

    std::optional<int64_t> accountIdentifier() const noexcept { return _accountIdentifier; }
    void setAccountIdentifier(std::optional<int64_t> identifier) { _accountIdentifier = identifier; }
    int64_t requestType() const noexcept { return _requestType; }
    void setRequestType(int64_t type) { _requestType = type; }
    const std::string& environmentName() const noexcept { return _environmentName; }
    void setEnvironmentName(std::string name) { _environmentName = std::move(name); }
    void setParameters(OBDictionary parameters) { _parameters = std::move(parameters); }
    // A new dictionary of the parameters to post.
    OBDictionary _copyParametersDictionary() const { return _parameters; }

    static void obRegister(OBRegistry&);

private:
    VSVPushNotificationParameters() = default;
    std::optional<int64_t> _accountIdentifier;
    int64_t _requestType = VSVPushNotificationRequestTypeAdd;
    std::string _environmentName;
    OBDictionary _parameters;
};
