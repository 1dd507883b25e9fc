#pragma once
// What the library's services ask of the app that runs them: its sync switches,
// the queues merges run on, the polite sign-in and the presenting of app-wide
// alerts once the app has launched. The app delegate adopts it; until it does,
// tests and the folians-library tool stand in.

#include "app/library/cloudsync/FLCloudSyncProcessorHelper.h"
#include "app/library/cloudsync/FLCloudSyncUserPrompting.h"
#include "platform/frameworks/fllibrary/FLSyncUserDefaults.h"

class FLLibraryServicesHost : public FLCloudSyncProcessorHelper, public FLCloudSyncUserPrompting {
public:
    // The app's sync switches, unless the host keeps its own.
    bool isAnnotationSyncEnabledWithProcessor(FLCloudSyncProcessor*) override { return FLSyncUserDefaults::isAnnotationSyncEnabled(); }
    bool isCollectionSyncEnabledWithProcessor(FLCloudSyncProcessor*) override { return FLSyncUserDefaults::isCollectionSyncEnabled(); }
    void processor_transactionDidFinish(FLCloudSyncProcessor*, VXCloudSyncTransaction*) override {}
    void processor_changedSyncingEnabled(FLCloudSyncProcessor*, bool) override {}
};
