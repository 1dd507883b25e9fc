#pragma once
// The store's push notifications as the app hands them over (found by name,
// each a one-object perform on the shared instance): the device token once
// registration succeeds (kept as hexadecimal text), a registration failure
// (kept), and each notification's dictionary, posted on the main thread as
// "VURemoteNotificationReceivedNotification" (user info: the dictionary) for
// the store's observers. A notification that is no dictionary is dropped.

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;

inline constexpr std::string_view VURemoteNotificationReceivedNotification = "VURemoteNotificationReceivedNotification";

class VURemoteNotificationController : public OBObject {
public:
    static VURemoteNotificationController* sharedInstance();

    void handleNotificationDictionary(const OBValue& userInfo);
    void handleRegistrationFailureWithError(OBError* error);
    void handleRegistrationSuccessWithToken(const OBValue& token);

    // Empty until registration succeeded.
    const std::string& deviceTokenString() const noexcept { return _token; }
    OBError* registrationError() const noexcept { return _error.get(); }

    // A token's bytes are at most this long; a longer one is refused.
    static constexpr size_t kMaximumTokenBytes = 256;
    static void obRegister(OBRegistry&);

private:
    VURemoteNotificationController() = default;
    std::string _token;
    Ref<OBError> _error;
};
