#pragma once
// A store client's request to add or remove a push notification type for an
// account (message 130). Before adding it makes sure the push environment's
// token is posted for that account (waiting at most 60 seconds), then posts
// the client's parameters to the address the URL bag names and keeps the
// store's answer for the client.

#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>
#include <string>

class OBRegistry;
class VSURLConnectionResponse;
class VSVPushNotificationParameters;

class PushNotificationRequestOperation : public VIOperation {
public:
    // How long an add waits for the token post before it goes on regardless.
    static constexpr double tokenRegisterTimeout = 60;

    static Ref<PushNotificationRequestOperation> initWithPushNotificationParameters(const VSVPushNotificationParameters* parameters);

    Ref<VSURLConnectionResponse> URLResponse() const;
    std::string userAgent() const;
    void setUserAgent(std::string userAgent);

    bool _loadResponseWithAccountIdentifier_URL_error(int64_t accountIdentifier, const std::string& url, Ref<OBError>* error);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    PushNotificationRequestOperation() = default;
    std::string _requestURLForBag(const OBValue& types) const;

    Ref<VSVPushNotificationParameters> _parameters;
    mutable std::mutex _lock;
    Ref<VSURLConnectionResponse> _response;
    std::string _userAgent;
};
