#pragma once
// What the library's services ask of the app that runs them: its sync switches,
// the queues merges run on, the polite sign-in and the presenting of app-wide
// alerts once the app has launched. The app delegate adopts it; until it does,
// tests and the folians-library tool stand in.

#include "app/library/cloudsync/FLCloudSyncProcessorHelper.h"
#include "platform/frameworks/fllibrary/FLSyncUserDefaults.h"

#include <functional>

class UXAlertController;

class FLLibraryServicesHost : public FLCloudSyncProcessorHelper {
public:
    using AuthenticationCompletion = std::function<void(bool authenticated)>;

    // The app's sync switches, unless the host keeps its own.
    bool isAnnotationSyncEnabledWithProcessor(FLCloudSyncProcessor*) override { return FLSyncUserDefaults::isAnnotationSyncEnabled(); }
    bool isCollectionSyncEnabledWithProcessor(FLCloudSyncProcessor*) override { return FLSyncUserDefaults::isCollectionSyncEnabled(); }
    void processor_transactionDidFinish(FLCloudSyncProcessor*, VXCloudSyncTransaction*) override {}
    void processor_changedSyncingEnabled(FLCloudSyncProcessor*, bool) override {}

    // "requestAuthenticationPolitely:completion:": asks the user to sign in to the store
    // (politely: not again in this process after a decline); the completion hears whether
    // the active account is now authenticated.
    virtual void requestAuthenticationPolitely_completion(bool politely, AuthenticationCompletion completion) = 0;
    // "presentAlertController:animated:": shown once the app has launched.
    virtual void presentAlertController_animated(UXAlertController* alert, bool animated) = 0;
};
