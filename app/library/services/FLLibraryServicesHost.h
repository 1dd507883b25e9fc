#pragma once
// What the library's services ask of the app that runs them: its sync switches,
// the queues merges run on, whether the purchase history may update, the polite
// sign-in and the presenting of app-wide alerts once the app has launched. The
// app delegate adopts it and makes itself the shared host at launch; until it
// does, tests and the folians-library tool stand in. Without a host the purchase
// history may update, a sign-in is declined and an alert is dropped. A host that
// keeps no sign-in of its own asks the app's requester, whose alert it presents.

#include "app/library/cloudsync/FLCloudSyncProcessorHelper.h"
#include "app/library/cloudsync/FLCloudSyncUserPrompting.h"
#include "platform/frameworks/fllibrary/FLSyncUserDefaults.h"

#include <atomic>

class FLLibraryServicesHost : public FLCloudSyncProcessorHelper, public FLCloudSyncUserPrompting {
public:
    // The app's sync switches, unless the host keeps its own.
    bool isAnnotationSyncEnabledWithProcessor(FLCloudSyncProcessor*) override { return FLSyncUserDefaults::isAnnotationSyncEnabled(); }
    bool isCollectionSyncEnabledWithProcessor(FLCloudSyncProcessor*) override { return FLSyncUserDefaults::isCollectionSyncEnabled(); }
    void processor_transactionDidFinish(FLCloudSyncProcessor*, VXCloudSyncTransaction*) override {}
    void processor_changedSyncingEnabled(FLCloudSyncProcessor*, bool) override {}

    // The app's one sign-in requester (FLAuthenticationAlertRequest), its alert shown through this host.
    void requestAuthenticationPolitely_completion(bool politely, AuthenticationCompletion completion) override;

    // "canUpdateTolano": asked before every purchase-history update.
    virtual bool canUpdateTolano() { return true; }

    // The host, or null before one is set. Held, never owned.
    static FLLibraryServicesHost* sharedHost() { return shared().load(std::memory_order_acquire); }
    static void setSharedHost(FLLibraryServicesHost* host) { shared().store(host, std::memory_order_release); }

private:
    static std::atomic<FLLibraryServicesHost*>& shared() {
        static std::atomic<FLLibraryServicesHost*> host{nullptr};
        return host;
    }
};
