#include "platform/dispatch/OBOperationQueue.h"

#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBBlockOperation.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchPool.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperation.h"

#include <algorithm>
#include <cstdio>
#include <limits>

OB_REGISTERS(OBOperationQueue);

namespace {

thread_local OBOperationQueue* tCurrentQueue = nullptr;

}  // namespace

struct OBOperationQueue::Entry {
    Ref<OBOperation> operation;
    uint64_t sequence;
    bool started = false;
    Ref<OBKeyValueObservation> readyWatch;
    Ref<OBKeyValueObservation> finishWatch;
};

OBOperationQueue::OBOperationQueue() = default;
Ref<OBOperationQueue> OBOperationQueue::make() { return adopt(new OBOperationQueue()); }

OBOperationQueue* OBOperationQueue::mainQueue() {
    static OBOperationQueue* main = [] {
        OBOperationQueue* q = make().leak();
        q->_isMain = true;
        q->_maxConcurrent = 1;
        q->_name = "OBOperationQueue Main Queue";
        q->_underlying = obDispatchGetMainQueue();
        q->_qos = OBQualityOfServiceUserInteractive;
        return q;
    }();
    return main;
}

OBOperationQueue* OBOperationQueue::currentQueue() {
    if (tCurrentQueue) return tCurrentQueue;
    if (OBDispatchQueue::current() == obDispatchGetMainQueue()) return mainQueue();
    return nullptr;
}

OBOperationQueue::~OBOperationQueue() {
    for (auto& e : _entries) {
        if (e.readyWatch) e.readyWatch->invalidate();
        if (e.finishWatch) e.finishWatch->invalidate();
    }
}

template <class F>
void OBOperationQueue::changeOperations(F change) {
    std::lock_guard order(_changeLock);
    obWillChangeValueForKey(this, "operations");
    obWillChangeValueForKey(this, "operationCount");
    {
        std::lock_guard g(_lock);
        _changesInFlight++;
        change();
    }
    obDidChangeValueForKey(this, "operationCount");
    obDidChangeValueForKey(this, "operations");
    // Waiters for an empty queue go on only once its observers have heard.
    std::lock_guard g(_lock);
    if (--_changesInFlight == 0 && _entries.empty()) _emptyCV.notify_all();
}

void OBOperationQueue::addOperation(OBOperation* operation) {
    if (!operation) OBException::raise(OBInvalidArgumentException, "-[OBOperationQueue addOperation:]: operation is nil");
    if (operation->isFinished())
        OBException::raise(OBInvalidArgumentException, "-[OBOperationQueue addOperation:]: operation is finished and cannot be enqueued");
    if (operation->isExecuting())
        OBException::raise(OBInvalidArgumentException, "-[OBOperationQueue addOperation:]: operation is executing and cannot be enqueued");
    if (!operation->claimForQueue(this))
        OBException::raise(OBInvalidArgumentException, "-[OBOperationQueue addOperation:]: operation is already enqueued on a queue");

    Weak<OBOperationQueue> weakQueue(this);
    Weak<OBOperation> weakOp(operation);
    Entry entry;
    entry.operation = operation;
    entry.readyWatch = obObserve(operation, "isReady", 0, [weakQueue](OBObject*, const OBDictionary&) {
        if (Ref<OBOperationQueue> q = weakQueue.lock()) q->schedule();
    });
    entry.finishWatch = obObserve(operation, "isFinished", 0, [weakQueue, weakOp](OBObject*, const OBDictionary&) {
        Ref<OBOperationQueue> q = weakQueue.lock();
        Ref<OBOperation> op = weakOp.lock();
        if (q && op && op->isFinished()) q->operationFinished(op.get());
    });
    changeOperations([&] {
        entry.sequence = _sequence++;
        _entries.push_back(std::move(entry));
    });
    schedule();
}

void OBOperationQueue::addOperations_waitUntilFinished(const std::vector<Ref<OBOperation>>& operations, bool wait) {
    for (const auto& op : operations) addOperation(op.get());
    if (!wait) return;
    for (const auto& op : operations) op->waitUntilFinished();
}

void OBOperationQueue::addOperationWithBlock(const std::function<void()>& block) {
    addOperation(OBBlockOperation::blockOperationWithBlock(block).get());
}

// Starts what may start: ready operations, best priority first, then by order
// of adding, while fewer than the maximum run. Readiness is asked outside the
// lock, since an operation's own answer may send anything.
void OBOperationQueue::schedule() {
    for (;;) {
        std::vector<std::pair<Ref<OBOperation>, uint64_t>> waiting;
        {
            std::lock_guard g(_lock);
            long max = _maxConcurrent < 0 ? long(OBDispatchPool::shared().cap()) : _maxConcurrent;
            if (_suspended || _running >= max) return;
            for (auto& e : _entries)
                if (!e.started) waiting.emplace_back(e.operation, e.sequence);
        }
        Ref<OBOperation> best;
        long bestPriority = std::numeric_limits<long>::min();
        uint64_t bestSequence = 0;
        for (auto& [op, seq] : waiting) {
            if (!op->isReady()) continue;
            long p = op->queuePriority();
            if (!best || p > bestPriority) {
                best = op;
                bestPriority = p;
                bestSequence = seq;
            }
        }
        if (!best) return;
        {
            std::lock_guard g(_lock);
            long max = _maxConcurrent < 0 ? long(OBDispatchPool::shared().cap()) : _maxConcurrent;
            if (_suspended || _running >= max) return;
            auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.sequence == bestSequence; });
            if (it == _entries.end() || it->started) continue;
            it->started = true;
            _running++;
        }
        launch(best);
    }
}

void OBOperationQueue::launch(const Ref<OBOperation>& operation) {
    OBQualityOfService qos = operation->qualityOfService() != OBQualityOfServiceDefault ? operation->qualityOfService() : _qos;
    OBDispatchQueue* target = _underlying ? _underlying.get() : obDispatchGetGlobalQueueForQualityOfService(qos);
    Ref<OBOperationQueue> self(this);
    obDispatchAsync(target, [self, operation] {
        OBOperationQueue* saved = tCurrentQueue;
        tCurrentQueue = self.get();
        operation->start();
        tCurrentQueue = saved;
    });
}

void OBOperationQueue::operationFinished(OBOperation* operation) {
    Entry removed;
    bool found = false;
    {
        std::lock_guard g(_lock);
        found = std::any_of(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.operation.get() == operation; });
    }
    if (!found) return;
    changeOperations([&] {
        auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.operation.get() == operation; });
        if (it == _entries.end()) return;
        removed = std::move(*it);
        _entries.erase(it);
        if (removed.started) _running--;
    });
    if (removed.readyWatch) removed.readyWatch->invalidate();
    if (removed.finishWatch) removed.finishWatch->invalidate();
    schedule();
}

std::vector<Ref<OBOperation>> OBOperationQueue::operations() const {
    static const OBSel sel = obSel("operations");
    return obSend<std::vector<Ref<OBOperation>>>(this, sel);
}

uint64_t OBOperationQueue::operationCount() const {
    static const OBSel sel = obSel("operationCount");
    return obSend<uint64_t>(this, sel);
}

void OBOperationQueue::cancelAllOperations() {
    static const OBSel sel = obSel("cancelAllOperations");
    obSend<void>(this, sel);
}

std::vector<Ref<OBOperation>> OBOperationQueue::impl_operations() const {
    std::lock_guard g(_lock);
    std::vector<Ref<OBOperation>> out;
    out.reserve(_entries.size());
    for (const auto& e : _entries) out.push_back(e.operation);
    return out;
}

uint64_t OBOperationQueue::impl_operationCount() const {
    std::lock_guard g(_lock);
    return _entries.size();
}

long OBOperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard g(_lock);
    return _maxConcurrent;
}

void OBOperationQueue::setMaxConcurrentOperationCount(long count) {
    if (_isMain) return;
    obWillChangeValueForKey(this, "maxConcurrentOperationCount");
    {
        std::lock_guard g(_lock);
        _maxConcurrent = count < 0 ? OBOperationQueueDefaultMaxConcurrentOperationCount : count;
    }
    obDidChangeValueForKey(this, "maxConcurrentOperationCount");
    schedule();
}

bool OBOperationQueue::isSuspended() const {
    std::lock_guard g(_lock);
    return _suspended;
}

void OBOperationQueue::setSuspended(bool suspended) {
    obWillChangeValueForKey(this, "suspended");
    {
        std::lock_guard g(_lock);
        _suspended = suspended;
    }
    obDidChangeValueForKey(this, "suspended");
    if (!suspended) schedule();
}

std::string OBOperationQueue::name() const {
    std::lock_guard g(_lock);
    if (!_name.empty()) return _name;
    char buf[48];
    std::snprintf(buf, sizeof buf, "OBOperationQueue %p", static_cast<const void*>(this));
    return buf;
}

void OBOperationQueue::setName(std::string name) {
    std::lock_guard g(_lock);
    _name = std::move(name);
}

OBQualityOfService OBOperationQueue::qualityOfService() const {
    std::lock_guard g(_lock);
    return _qos;
}

void OBOperationQueue::setQualityOfService(OBQualityOfService qos) {
    std::lock_guard g(_lock);
    _qos = qos;
}

OBDispatchQueue* OBOperationQueue::underlyingQueue() const {
    std::lock_guard g(_lock);
    return _underlying.get();
}

void OBOperationQueue::setUnderlyingQueue(OBDispatchQueue* queue) {
    if (_isMain) return;
    std::lock_guard g(_lock);
    _underlying = queue;
}

void OBOperationQueue::impl_cancelAllOperations() {
    for (auto& op : impl_operations()) op->cancel();
}

void OBOperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock g(_lock);
    obClockWait(g, _emptyCV, std::numeric_limits<double>::infinity(), [this] { return _entries.empty() && _changesInFlight == 0; });
}

namespace {
OBOperationQueue* classMainQueue() { return OBOperationQueue::mainQueue(); }
OBOperationQueue* classCurrentQueue() { return OBOperationQueue::currentQueue(); }
}  // namespace

void OBOperationQueue::obRegister(OBRegistry& r) {
    r.def<OBOperationQueue, OBObject>("OBOperationQueue")
        .exposed("addOperation:", &OBOperationQueue::addOperation)
        .exposed("addOperations:waitUntilFinished:", &OBOperationQueue::addOperations_waitUntilFinished)
        .exposed("addOperationWithBlock:", &OBOperationQueue::addOperationWithBlock)
        .dispatched("operations", &OBOperationQueue::impl_operations)
        .dispatched("operationCount", &OBOperationQueue::impl_operationCount)
        .property("maxConcurrentOperationCount", &OBOperationQueue::maxConcurrentOperationCount,
                  &OBOperationQueue::setMaxConcurrentOperationCount)
        .exposed("isSuspended", &OBOperationQueue::isSuspended)
        .exposed("suspended", &OBOperationQueue::isSuspended)
        .exposed("setSuspended:", &OBOperationQueue::setSuspended)
        .property("name", &OBOperationQueue::name, &OBOperationQueue::setName)
        .property("qualityOfService", &OBOperationQueue::qualityOfService, &OBOperationQueue::setQualityOfService)
        .dispatched("cancelAllOperations", &OBOperationQueue::impl_cancelAllOperations)
        .exposed("waitUntilAllOperationsAreFinished", &OBOperationQueue::waitUntilAllOperationsAreFinished)
        .classMethod("mainQueue", &classMainQueue)
        .classMethod("currentQueue", &classCurrentQueue);
}
