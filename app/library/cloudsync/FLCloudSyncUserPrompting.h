#pragma once
// What the sync manager asks the app to put before the user: the polite
// store sign-in and app-wide alerts, shown once the app has launched.

#include <functional>

class UXAlertController;

class FLCloudSyncUserPrompting {
public:
    using AuthenticationCompletion = std::function<void(bool authenticated)>;
    virtual ~FLCloudSyncUserPrompting() = default;
    // "requestAuthenticationPolitely:completion:": asks the user to sign in to the store
    // (politely: not again in this process after a decline); the completion hears whether the
    // active account is now authenticated.
    virtual void requestAuthenticationPolitely_completion(bool politely, AuthenticationCompletion completion) = 0;
    // "presentAlertController:animated:"
    virtual void presentAlertController_animated(UXAlertController* alert, bool animated) = 0;
};
