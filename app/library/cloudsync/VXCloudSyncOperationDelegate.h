#pragma once
// What a sync request tells its owner: queue this store URL operation, or
// there was nothing to send. The store operation's own callbacks come through
// the store framework's delegate messages.

#include "platform/frameworks/storefw/VIStoreURLOperationDelegate.h"

class VXCloudSyncRequest;
class VXCloudSyncStoreURLOperation;

class VXCloudSyncOperationDelegate : public VIStoreURLOperationDelegate {
public:
    // "cloudSyncOperation:scheduleURLOperation:"
    virtual void cloudSyncOperation_scheduleURLOperation(VXCloudSyncRequest* request, VXCloudSyncStoreURLOperation* operation) = 0;
    // "cloudSyncOperationOperationDidFinish:"
    virtual void cloudSyncOperationOperationDidFinish(VXCloudSyncRequest* request) = 0;
};
