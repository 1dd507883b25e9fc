#pragma once
// An operation: a piece of work with a state (ready, executing, finished,
// cancelled) that observers follow by key ("isReady", "isExecuting",
// "isFinished", "isCancelled"), dependencies, a priority, a quality of service
// and a completion block. A subclass overrides main; a concurrent one
// overrides start and the state getters and posts the key changes itself.

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBObject.h"
#include "platform/dispatch/OBThread.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class OBOperationQueue;
class OBRegistry;

enum OBOperationQueuePriority : long {
    OBOperationQueuePriorityVeryLow = -8,
    OBOperationQueuePriorityLow = -4,
    OBOperationQueuePriorityNormal = 0,
    OBOperationQueuePriorityHigh = 4,
    OBOperationQueuePriorityVeryHigh = 8,
};

class OBOperation : public OBObject {
public:
    static Ref<OBOperation> make() { return adopt(new OBOperation()); }
    ~OBOperation() override;

    // Dispatched: the override points.
    void start();
    void main();
    void cancel();
    bool isReady() const;
    bool isExecuting() const;
    bool isFinished() const;
    bool isCancelled() const;
    bool isConcurrent() const;
    bool isAsynchronous() const;

    void addDependency(OBOperation* operation);
    void removeDependency(OBOperation* operation);
    std::vector<Ref<OBOperation>> dependencies() const;

    OBOperationQueuePriority queuePriority() const;
    void setQueuePriority(OBOperationQueuePriority priority);
    OBQualityOfService qualityOfService() const;
    void setQualityOfService(OBQualityOfService qos);
    double threadPriority() const;
    void setThreadPriority(double priority);
    std::string name() const;
    void setName(std::string name);
    // Runs once, on a global queue, after the operation finished (cancelled or not).
    std::function<void()> completionBlock() const;
    void setCompletionBlock(std::function<void()> block);

    // Blocks until the operation is finished (a wait drain() does not count as busy).
    void waitUntilFinished();

    static void obRegister(OBRegistry&);

protected:
    OBOperation() = default;
    // The base's own state changes, with their key-value notices.
    void setExecuting(bool executing);
    void setFinished(bool finished);

    void impl_start();
    void impl_main() {}
    void impl_cancel();
    bool impl_isReady() const;
    bool impl_isExecuting() const;
    bool impl_isFinished() const;
    bool impl_isCancelled() const;
    bool impl_isConcurrent() const { return false; }
    bool impl_isAsynchronous() const;

private:
    friend class OBOperationQueue;
    // Watches isFinished (of whatever class) once, for waiters and the completion block.
    void watchFinish();
    void finished();
    void dependencyChanged();
    bool claimForQueue(OBOperationQueue* queue);

    mutable std::mutex _lock;
    std::condition_variable _finishedCV;
    bool _executing = false;
    bool _finishedFlag = false;
    bool _cancelled = false;
    bool _started = false;
    bool _finishHandled = false;
    bool _readyCache = true;
    OBOperationQueuePriority _priority = OBOperationQueuePriorityNormal;
    OBQualityOfService _qos = OBQualityOfServiceDefault;
    double _threadPriority = 0.5;
    std::string _name;
    std::function<void()> _completion;
    std::vector<Ref<OBOperation>> _dependencies;
    std::vector<Ref<OBKeyValueObservation>> _dependencyWatches;
    Ref<OBKeyValueObservation> _finishWatch;
    OBOperationQueue* _queue = nullptr;  // the queue that took it; it never goes to another
};
