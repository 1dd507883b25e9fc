/*
 * Waits for one library asset to become a downloaded purchase and then calls a block a single
 * time. The base class reports saved changes on a background queue; a matching one is passed to
 * the main queue, where the asset is looked up and judged by its current values. The notify block
 * doubles as the waiting flag: it is present until used, and a lock guards it because both queues
 * look at it.
 */
#include "FLSampleToPurchaseMonitor.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBPredicate.h"

OB_REGISTERS(FLSampleToPurchaseMonitor);

Ref<FLSampleToPurchaseMonitor> FLSampleToPurchaseMonitor::initWithAssetID_notify(std::string assetID, FLSampleToPurchaseNotify notify) {
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    if (!library) return nullptr;
    Ref<FLSampleToPurchaseMonitor> monitor = adopt(new FLSampleToPurchaseMonitor());
    // Both fields are filled in before the base is initialized below, since the monitor hands
    // itself over as the observer there.
    monitor->_assetID = std::move(assetID);
    monitor->_notifyBlock = std::move(notify);
    auto storeAssets = OBPredicate::predicateWithFormat("storeID != nil AND storeID != %@", std::string());
    // Mapping to assetID makes the change lists carry asset identifiers as text, which is what the
    // save callback compares. The two properties of interest are the same two that
    // checkOnMainQueue tests.
    if (!monitor->initWithContext_coordinator_entityName_predicate_mapProperty_propertiesOfInterest_observer(
            nullptr, library->persistentStoreCoordinator(), std::string(kFLLibraryAssetEntityName), storeAssets, "assetID",
            {"state", "dataSourceIdentifier"}, monitor.get()))
        return nullptr;
    return monitor;
}

FLSampleToPurchaseMonitor::~FLSampleToPurchaseMonitor() {
    std::lock_guard hold(_lock);
    _notifyBlock = nullptr;
}

bool FLSampleToPurchaseMonitor::isWaiting() const {
    std::lock_guard hold(_lock);
    return bool(_notifyBlock);
}

// On the monitor's queue: only the first updated book is compared, the library is read on the main queue.
void FLSampleToPurchaseMonitor::managedObjectBackgroundMonitor_didSaveNotify(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges* changes) {
    // Once the block has been used, later saves end here and no longer reach the main queue.
    if (!changes || changes->updatedObjects().empty() || !isWaiting()) return;
    const OBValue& first = changes->updatedObjects().front();
    if (!first.isString() || first.string() != _assetID) return;
    // The monitor may be released before the main queue gets to the block; a weak reference lets
    // it go and the check is then skipped.
    Weak<FLSampleToPurchaseMonitor> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        if (Ref<FLSampleToPurchaseMonitor> self = weak.lock()) self->checkOnMainQueue();
    });
}

void FLSampleToPurchaseMonitor::checkOnMainQueue() {
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    Ref<FLLibraryAsset> asset = library ? library->libraryAssetOnMainQueueWithAssetID(_assetID) : nullptr;
    // Failing here is not final: the block stays in place, so a book that has changed source but
    // is still downloading is checked again at a later save.
    if (!asset || asset->dataSourceIdentifier() != FLSampleToPurchaseMonitorPurchasedSource || asset->state() != FLAssetStateLocal) return;
    FLSampleToPurchaseNotify notify;
    {
        // The block is taken out under the lock and called after it is released. A callback that
        // led back to isWaiting() would otherwise lock the same mutex twice, and two checks in a
        // row can't both find the block.
        std::lock_guard hold(_lock);
        notify = std::move(_notifyBlock);
        // A moved-from std::function has no specified content, so it is cleared explicitly;
        // isWaiting() relies on it being empty.
        _notifyBlock = nullptr;
    }
    if (notify) notify(asset.get());
}

void FLSampleToPurchaseMonitor::obRegister(OBRegistry& r) {
    r.def<FLSampleToPurchaseMonitor, VXManagedObjectIDMonitor>("FLSampleToPurchaseMonitor")
        .adopts("VXManagedObjectIDMonitorObserver")
        .exposed("managedObjectBackgroundMonitor:didSaveNotify:", &FLSampleToPurchaseMonitor::managedObjectBackgroundMonitor_didSaveNotify);
}
