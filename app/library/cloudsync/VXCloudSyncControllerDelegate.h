#pragma once
// What the sync engine asks and tells its owner, on the main thread (the
// scheduling question on the caller's). Every message is optional: the engine
// sends one only when the owner registers it with the runtime.

class VXCloudSyncController;
class VXCloudSyncError;
class VXCloudSyncTransaction;

class VXCloudSyncControllerDelegate {
public:
    virtual ~VXCloudSyncControllerDelegate() = default;
    // "cloudSyncController:shouldScheduleTransaction:": false rejects the transaction.
    virtual bool cloudSyncController_shouldScheduleTransaction(VXCloudSyncController*, VXCloudSyncTransaction*) { return true; }
    // "cloudSyncController:transactionDidFailWithError:": true when the owner will resolve the error itself.
    virtual bool cloudSyncController_transactionDidFailWithError(VXCloudSyncController*, VXCloudSyncError*) { return false; }
    // "cloudSyncController:transactionDidFinish:"
    virtual void cloudSyncController_transactionDidFinish(VXCloudSyncController*, VXCloudSyncTransaction*) {}
};
