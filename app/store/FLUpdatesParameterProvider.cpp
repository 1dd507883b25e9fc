/*
 * Fetches buy parameters by running one operation on a queue made for that call alone. Setup hops
 * to the main queue, the operation does the work, and its completion block reports the result and
 * then releases the queue.
 */
#include "FLUpdatesParameterProvider.h"

#include "FLLoadSoftwareUpdatesOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"

OB_REGISTERS(FLUpdatesParameterProvider);

void FLUpdatesParameterProvider::fetchUpdateParametersForDavuId_version_completion(std::string davuId, std::string version,
                                                                                   FLUpdateParametersCompletion completion) {
    obDispatchAsync(obDispatchGetMainQueue(), [davuId = std::move(davuId), version = std::move(version), completion] {
        Ref<VIOperationQueue> queue = VIOperationQueue::make("FLUpdatesParameterProvider");
        queue->setMaxConcurrentOperationCount(1);
        Ref<FLLoadSoftwareUpdatesOperation> operation = FLLoadSoftwareUpdatesOperation::initWithDavuId_version(davuId, version);
        // The operation holds its completion block, so a strong reference in the block would keep
        // both alive for good.
        Weak<FLLoadSoftwareUpdatesOperation> weak(operation.get());
        // The block keeps the queue until the request has ended, then lets both go.
        operation->setCompletionBlock([weak, queue, completion]() mutable {
            Ref<FLLoadSoftwareUpdatesOperation> finished = weak.lock();
            if (finished && completion) completion(finished->parameters(), finished->error().get());
            // The queue is moved into a block on the main queue, so this reference is not dropped
            // inside the queue's own operation callback.
            obDispatchAsync(obDispatchGetMainQueue(), [done = std::move(queue)] {});
        });
        queue->addOperation(operation.get());
    });
}

void FLUpdatesParameterProvider::obRegister(OBRegistry& r) { r.def<FLUpdatesParameterProvider, OBObject>("FLUpdatesParameterProvider"); }
