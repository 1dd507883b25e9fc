/*
 * Passes the library services' questions and events on to the app delegate, which it holds only
 * weakly. Each forwarding method takes a strong reference first and falls back to a default when
 * the delegate is gone.
 */
#include "app/shell/root/FLAppDelegateServicesHost.h"

#include "app/shell/root/FLAppDelegate.h"

Ref<FLAppDelegateServicesHost> FLAppDelegateServicesHost::makeWithDelegate(FLAppDelegate* delegate) {
    Ref<FLAppDelegateServicesHost> host = adopt(new FLAppDelegateServicesHost());
    host->_delegate = delegate;
    return host;
}

// The strong reference ends with this statement, so the pointer carries no ownership and the
// caller needs its own hold on the delegate.
FLAppDelegate* FLAppDelegateServicesHost::delegate() const { return dynamic_cast<FLAppDelegate*>(_delegate.lock().get()); }

// Once the delegate is gone the app's own switches still answer; nothing else runs.
bool FLAppDelegateServicesHost::isAnnotationSyncEnabledWithProcessor(FLCloudSyncProcessor* processor) {
    // The named reference keeps the delegate alive until the call returns, even if its last other
    // owner lets go meanwhile. A null lock passes through the cast as null.
    Ref<OBObject> hold = _delegate.lock();
    auto* d = dynamic_cast<FLAppDelegate*>(hold.get());
    return d ? d->isAnnotationSyncEnabledWithProcessor(processor) : FLLibraryServicesHost::isAnnotationSyncEnabledWithProcessor(processor);
}

bool FLAppDelegateServicesHost::isCollectionSyncEnabledWithProcessor(FLCloudSyncProcessor* processor) {
    Ref<OBObject> hold = _delegate.lock();
    auto* d = dynamic_cast<FLAppDelegate*>(hold.get());
    return d ? d->isCollectionSyncEnabledWithProcessor(processor) : FLLibraryServicesHost::isCollectionSyncEnabledWithProcessor(processor);
}

bool FLAppDelegateServicesHost::processor_dispatchAsyncWithName_block(FLCloudSyncProcessor* processor, const std::string& name,
                                                                      std::function<void()> block) {
    Ref<OBObject> hold = _delegate.lock();
    auto* d = dynamic_cast<FLAppDelegate*>(hold.get());
    // False without a delegate means the block was neither run nor queued.
    return d && d->processor_dispatchAsyncWithName_block(processor, name, std::move(block));
}

void FLAppDelegateServicesHost::processor_transactionDidFinish(FLCloudSyncProcessor* processor, VXCloudSyncTransaction* transaction) {
    Ref<OBObject> hold = _delegate.lock();
    if (auto* d = dynamic_cast<FLAppDelegate*>(hold.get())) d->processor_transactionDidFinish(processor, transaction);
}

void FLAppDelegateServicesHost::processor_changedSyncingEnabled(FLCloudSyncProcessor* processor, bool enabled) {
    Ref<OBObject> hold = _delegate.lock();
    if (auto* d = dynamic_cast<FLAppDelegate*>(hold.get())) d->processor_changedSyncingEnabled(processor, enabled);
}

void FLAppDelegateServicesHost::presentAlertController_animated(UXAlertController* alert, bool animated) {
    // A class method, so the alert is passed on without looking at the weak reference.
    FLAppDelegate::presentAlertController_animated(alert, animated);
}
