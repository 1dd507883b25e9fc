#pragma once
// Posts one push environment's token, with the device's name, serial number
// and store identifier, to the store's register address ("push-notifications"
// → "register-success" of the URL bag). It sends nothing when the bag names
// another environment than its own, and never retries by itself: the push
// controller posts again at its next trigger.

#include "platform/core/OBData.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>
#include <string>

class OBRegistry;
class VSAuthenticationContext;

class PostPushNotificationTokenOperation : public VIOperation {
public:
    static Ref<PostPushNotificationTokenOperation> initWithEnvironmentName_tokenData(std::string environmentName, OBData tokenData);
    static Ref<PostPushNotificationTokenOperation> make() { return initWithEnvironmentName_tokenData({}, {}); }

    const std::string& environmentName() const noexcept { return _environmentName; }
    const OBData& tokenData() const noexcept { return _tokenData; }
    Ref<VSAuthenticationContext> authenticationContext() const;
    void setAuthenticationContext(const VSAuthenticationContext* context);

    bool _postTokenToURL_error(const std::string& url, Ref<OBError>* error);
    // The request parameters of the post, each only when its value exists.
    OBDictionary _requestParameters() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    PostPushNotificationTokenOperation() = default;

    std::string _environmentName;
    OBData _tokenData;
    mutable std::mutex _lock;
    Ref<VSAuthenticationContext> _authenticationContext;
};
