#include "vendord/inapp/PaywickRequestOperationQueue.h"

#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "vendord/frame/Daemon.h"

VIOperationQueue* PaywickRequestOperationQueue() {
    static VIOperationQueue* const queue = [] {
        Ref<VIOperationQueue> made = VIOperationQueue::make("com.orivane.vendord.PaywickRequestOperationQueue");
        made->setMaxConcurrentOperationCount(PaywickRequestOperationQueueWidth);
        made->setAdjustsMaxConcurrentOperationCount(false);
        Daemon::daemon()->addKeepAliveOperationQueue(made.get());
        return made.leak();
    }();
    return queue;
}
