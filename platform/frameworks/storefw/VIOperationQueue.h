#pragma once
// The store framework's operation queues, the main one shared by every store
// operation of a process. Each change of a queue's operation count is posted
// on the default notification centre as "VIOperationQueueOperationCountChangedNotification"
// with the queue as object (what keeps a daemon alive while work is queued).

#include "platform/core/OBObject.h"
#include "platform/dispatch/OBOperation.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/core/OBKeyValueObservation.h"

#include <string_view>
#include <vector>

class OBRegistry;

inline constexpr std::string_view VIOperationQueueOperationCountChangedNotification =
    "VIOperationQueueOperationCountChangedNotification";

class VIOperationQueue : public OBObject {
public:
    static VIOperationQueue* mainQueue();
    static Ref<VIOperationQueue> make(std::string name = {});

    void addOperation(OBOperation* operation);
    std::vector<Ref<OBOperation>> operations() const;
    uint64_t operationCount() const;
    void setMaxConcurrentOperationCount(long count);
    long maxConcurrentOperationCount() const;
    // Whether the queue may change its width by itself (it never does here; kept for callers).
    void setAdjustsMaxConcurrentOperationCount(bool adjusts) { _adjusts = adjusts; }
    bool adjustsMaxConcurrentOperationCount() const noexcept { return _adjusts; }
    void cancelAllOperations();
    void waitUntilAllOperationsAreFinished();

    static void obRegister(OBRegistry&);

private:
    VIOperationQueue() = default;
    Ref<OBOperationQueue> _queue;
    Ref<OBKeyValueObservation> _countWatch;
    bool _adjusts = true;
};
