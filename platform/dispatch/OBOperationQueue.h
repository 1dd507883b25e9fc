#pragma once
// Operation queues: operations start when ready, highest priority first and in
// the order added among equals, at most maxConcurrentOperationCount at a time
// (1 makes a serial queue). "operations" and "operationCount" are observable by
// key. The main queue runs its operations on the main dispatch queue, one at a time.

#include "platform/core/OBObject.h"
#include "platform/dispatch/OBThread.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class OBDispatchQueue;
class OBKeyValueObservation;
class OBOperation;
class OBRegistry;

inline constexpr long OBOperationQueueDefaultMaxConcurrentOperationCount = -1;

class OBOperationQueue : public OBObject {
public:
    static Ref<OBOperationQueue> make();
    static OBOperationQueue* mainQueue();
    // The queue whose operation the calling thread runs, or null.
    static OBOperationQueue* currentQueue();
    ~OBOperationQueue() override;

    // An operation goes to one queue, once: adding it again, or adding one that
    // runs or has finished, raises "OBInvalidArgumentException".
    void addOperation(OBOperation* operation);
    void addOperations_waitUntilFinished(const std::vector<Ref<OBOperation>>& operations, bool wait);
    void addOperationWithBlock(const std::function<void()>& block);

    // Dispatched: a subclass may count operations of its own.
    std::vector<Ref<OBOperation>> operations() const;
    uint64_t operationCount() const;
    long maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(long count);
    bool isSuspended() const;
    void setSuspended(bool suspended);
    std::string name() const;
    void setName(std::string name);
    OBQualityOfService qualityOfService() const;
    void setQualityOfService(OBQualityOfService qos);
    // Where operations run: a dispatch queue of the caller's choice, else the
    // global queue of each operation's quality of service.
    OBDispatchQueue* underlyingQueue() const;
    void setUnderlyingQueue(OBDispatchQueue* queue);

    // Dispatched.
    void cancelAllOperations();
    // Blocks until the queue is empty (a wait drain() does not count as busy).
    void waitUntilAllOperationsAreFinished();

    static void obRegister(OBRegistry&);

protected:
    OBOperationQueue();
    std::vector<Ref<OBOperation>> impl_operations() const;
    uint64_t impl_operationCount() const;
    void impl_cancelAllOperations();

private:
    struct Entry;
    // Ready waiting operations, best priority first, then by order of adding.
    using ReadyKey = std::pair<long, uint64_t>;  // (negated priority, sequence)
    // Asks one operation its readiness and priority again, after it posted a change.
    void refresh(uint64_t sequence);
    void schedule();
    void launch(const Ref<OBOperation>& operation);
    void operationFinished(OBOperation* operation);
    // Changes of the operation list, with the notices of "operations" and "operationCount".
    template <class F>
    void changeOperations(F change);

    mutable std::mutex _lock;
    std::recursive_mutex _changeLock;  // keeps the count notices in the order of the changes
    std::condition_variable _emptyCV;
    std::map<uint64_t, Entry> _entries;  // by sequence: the order of adding
    std::unordered_map<const OBOperation*, uint64_t> _sequences;
    std::set<ReadyKey> _ready;
    uint64_t _sequence = 0;
    long _running = 0;
    int _changesInFlight = 0;
    long _maxConcurrent = OBOperationQueueDefaultMaxConcurrentOperationCount;
    bool _suspended = false;
    bool _isMain = false;
    std::string _name;
    OBQualityOfService _qos = OBQualityOfServiceDefault;
    Ref<OBDispatchQueue> _underlying;
};
