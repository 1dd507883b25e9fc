#include "platform/frameworks/storefw/VIOperationQueue.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VIOperationQueue);

VIOperationQueue* VIOperationQueue::mainQueue() {
    static VIOperationQueue* queue = make("com.orivane.storefw.VIOperationQueue.main").leak();
    return queue;
}

Ref<VIOperationQueue> VIOperationQueue::make(std::string name) {
    Ref<VIOperationQueue> queue = adopt(new VIOperationQueue());
    queue->_queue = OBOperationQueue::make();
    if (!name.empty()) queue->_queue->setName(std::move(name));
    Weak<VIOperationQueue> weak(queue);
    queue->_countWatch = obObserve(queue->_queue.get(), "operationCount", 0, [weak](OBObject*, const OBDictionary&) {
        if (auto self = weak.lock())
            OBNotificationCenter::defaultCenter()->postNotificationName_object(VIOperationQueueOperationCountChangedNotification,
                                                                               self.get());
    });
    return queue;
}

void VIOperationQueue::addOperation(OBOperation* operation) { _queue->addOperation(operation); }
std::vector<Ref<OBOperation>> VIOperationQueue::operations() const { return _queue->operations(); }
uint64_t VIOperationQueue::operationCount() const { return _queue->operationCount(); }
void VIOperationQueue::setMaxConcurrentOperationCount(long count) { _queue->setMaxConcurrentOperationCount(count); }
long VIOperationQueue::maxConcurrentOperationCount() const { return _queue->maxConcurrentOperationCount(); }
void VIOperationQueue::cancelAllOperations() { _queue->cancelAllOperations(); }
void VIOperationQueue::waitUntilAllOperationsAreFinished() { _queue->waitUntilAllOperationsAreFinished(); }

void VIOperationQueue::obRegister(OBRegistry& r) { r.def<VIOperationQueue, OBObject>("VIOperationQueue"); }
