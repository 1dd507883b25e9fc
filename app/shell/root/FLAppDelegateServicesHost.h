#pragma once
// The app delegate as the library services' host: what the sync manager and the purchase history ask
// of the app (the sync switches, where merges run, the end of each transaction, the polite sign-in and
// app-wide alerts) goes to the delegate, for as long as it lives. A host of its own because the delegate's
// "presentAlertController:animated:" is a class method, where the services want one on their host.

#include "app/library/services/FLLibraryServicesHost.h"
#include "platform/core/OBObject.h"

class FLAppDelegate;

class FLAppDelegateServicesHost : public OBObject, public FLLibraryServicesHost {
public:
    static Ref<FLAppDelegateServicesHost> makeWithDelegate(FLAppDelegate* delegate);

    bool isAnnotationSyncEnabledWithProcessor(FLCloudSyncProcessor* processor) override;
    bool isCollectionSyncEnabledWithProcessor(FLCloudSyncProcessor* processor) override;
    bool processor_dispatchAsyncWithName_block(FLCloudSyncProcessor* processor, const std::string& name,
                                               std::function<void()> block) override;
    void processor_transactionDidFinish(FLCloudSyncProcessor* processor, VXCloudSyncTransaction* transaction) override;
    void processor_changedSyncingEnabled(FLCloudSyncProcessor* processor, bool enabled) override;
    void presentAlertController_animated(UXAlertController* alert, bool animated) override;

    FLAppDelegate* delegate() const;

private:
    FLAppDelegateServicesHost() = default;
    Weak<OBObject> _delegate;
};
