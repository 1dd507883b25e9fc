/*
 * Runs operations through dispatch queues under a limit on how many run at once. An added
 * operation becomes an entry under a rising sequence number, with watches on its readiness,
 * priority and finish. A change of readiness or priority leads to refresh, which files the entry
 * in the ready set, and schedule then takes the best entries and hands them to launch. The finish
 * notice comes back through operationFinished, which frees the slot and schedules again. The
 * entries, the ready set and the counters change under _lock, which is released before an
 * operation or observer is called, since either may call back into the queue.
 */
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

// Set per thread around start in launch, so code inside an operation can ask which queue runs it.
thread_local OBOperationQueue* tCurrentQueue = nullptr;

}  // namespace

// One operation from adding to finishing. Once started is set it stays set and refresh leaves the
// entry alone, so it cannot be listed and launched a second time. listedReady and readyKey must
// match what _ready holds, because the set is erased by that stored key.
struct OBOperationQueue::Entry {
    Ref<OBOperation> operation;
    uint64_t sequence = 0;
    bool started = false;
    bool listedReady = false;  // in _ready under readyKey
    ReadyKey readyKey{};
    uint64_t asked = 0;  // readiness questions begun: only the latest answer counts
    Ref<OBKeyValueObservation> readyWatch;
    Ref<OBKeyValueObservation> priorityWatch;
    Ref<OBKeyValueObservation> finishWatch;
};

OBOperationQueue::OBOperationQueue() = default;
Ref<OBOperationQueue> OBOperationQueue::make() { return adopt(new OBOperationQueue()); }

OBOperationQueue* OBOperationQueue::mainQueue() {
    static OBOperationQueue* main = [] {
        OBOperationQueue* q = make().leak();
        // _isMain makes the setters of the maximum and of the underlying queue return early, so
        // the limit of 1 and the main dispatch queue stay as set here.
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
    // The thread's own mark wins: an operation of another queue that runs on the main dispatch
    // queue gets its own queue, while a plain block there gets the main operation queue.
    if (tCurrentQueue) return tCurrentQueue;
    if (OBDispatchQueue::current() == obDispatchGetMainQueue()) return mainQueue();
    return nullptr;
}

// A launched block holds the queue until start returns, so what can remain here are waiting
// entries and concurrent operations that have not finished yet. Their watches must end with the
// queue.
OBOperationQueue::~OBOperationQueue() {
    for (auto& [sequence, e] : _entries)
        for (auto* watch : {&e.readyWatch, &e.priorityWatch, &e.finishWatch})
            if (*watch) (*watch)->invalidate();
}

template <class F>
void OBOperationQueue::changeOperations(F change) {
    // Held from the first notice to the last, so another thread's change cannot slip its notices
    // in between. It is recursive because an observer may add an operation from inside a notice,
    // which nests a change on the same thread.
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
    // When an observer nests a change in a did notice, the inner change takes the count from 2 to
    // 1 and wakes nobody; the outer one takes it to 0 and does.
    if (--_changesInFlight == 0 && _entries.empty()) _emptyCV.notify_all();
}

void OBOperationQueue::addOperation(OBOperation* operation) {
    if (!operation) OBException::raise(OBInvalidArgumentException, "-[OBOperationQueue addOperation:]: operation is nil");
    if (operation->isFinished())
        OBException::raise(OBInvalidArgumentException, "-[OBOperationQueue addOperation:]: operation is finished and cannot be enqueued");
    if (operation->isExecuting())
        OBException::raise(OBInvalidArgumentException, "-[OBOperationQueue addOperation:]: operation is executing and cannot be enqueued");
    // The claim comes last, so an operation refused by the checks above is not marked as taken by
    // this queue.
    if (!operation->claimForQueue(this))
        OBException::raise(OBInvalidArgumentException, "-[OBOperationQueue addOperation:]: operation is already enqueued on a queue");

    // The entry keeps the watches and the queue keeps the entry, so a strong reference to the
    // queue in their blocks would keep it alive in a cycle.
    Weak<OBOperationQueue> weakQueue(this);
    Weak<OBOperation> weakOp(operation);
    Entry entry;
    entry.operation = operation;
    uint64_t sequence = 0;
    changeOperations([&] {
        // Numbered under the lock, so the numbers follow the order of insertion even when two
        // threads add at once.
        sequence = entry.sequence = _sequence++;
        _sequences[operation] = sequence;
        _entries.emplace(sequence, std::move(entry));
    });
    // Readiness and priority are asked once here and again only when the
    // operation posts a change, so a start or finish costs no walk of the queue.
    auto changed = [weakQueue, sequence](OBObject*, const OBDictionary&) {
        if (Ref<OBOperationQueue> q = weakQueue.lock()) {
            q->refresh(sequence);
            q->schedule();
        }
    };
    Ref<OBKeyValueObservation> readyWatch = obObserve(operation, "isReady", 0, changed);
    Ref<OBKeyValueObservation> priorityWatch = obObserve(operation, "queuePriority", 0, changed);
    Ref<OBKeyValueObservation> finishWatch = obObserve(operation, "isFinished", 0, [weakQueue, weakOp](OBObject*, const OBDictionary&) {
        Ref<OBOperationQueue> q = weakQueue.lock();
        Ref<OBOperation> op = weakOp.lock();
        if (q && op && op->isFinished()) q->operationFinished(op.get());
    });
    {
        // A watch can already have led to the start and finish of the operation on another thread.
        // If the entry is still there it takes the watches and the locals are cleared; otherwise
        // the loop below finds them set and ends them.
        std::lock_guard g(_lock);
        auto it = _entries.find(sequence);
        if (it != _entries.end()) {
            it->second.readyWatch = readyWatch;
            it->second.priorityWatch = priorityWatch;
            it->second.finishWatch = finishWatch;
            readyWatch = priorityWatch = finishWatch = nullptr;
        }
    }
    // Gone already (finished by another thread): its watches end here.
    for (auto* watch : {&readyWatch, &priorityWatch, &finishWatch})
        if (*watch) (*watch)->invalidate();
    // Asked after the watches are in place, so a change posted before they existed is still picked
    // up here.
    refresh(sequence);
    schedule();
}

void OBOperationQueue::addOperations_waitUntilFinished(const std::vector<Ref<OBOperation>>& operations, bool wait) {
    // If one operation is refused, the exception leaves those before it enqueued and the rest not
    // added. Waiting covers just the given operations, not whatever else the queue holds.
    for (const auto& op : operations) addOperation(op.get());
    if (!wait) return;
    for (const auto& op : operations) op->waitUntilFinished();
}

void OBOperationQueue::addOperationWithBlock(const std::function<void()>& block) {
    addOperation(OBBlockOperation::blockOperationWithBlock(block).get());
}

// Readiness and priority are asked outside the lock, since an operation's own
// answer may send anything.
void OBOperationQueue::refresh(uint64_t sequence) {
    Ref<OBOperation> operation;
    uint64_t question = 0;
    {
        std::lock_guard g(_lock);
        auto it = _entries.find(sequence);
        if (it == _entries.end() || it->second.started) return;
        operation = it->second.operation;
        // Two threads may ask at the same time. If question 1 hears "not ready" and question 2
        // hears "ready", but 1 returns last, its number no longer matches and the stale answer is
        // dropped.
        question = ++it->second.asked;
    }
    bool ready = operation->isReady();
    // Negating the priority puts the highest first in the ascending set: priority 8 with sequence
    // 5 gives (-8, 5), which sorts before priority 0 with sequence 1, (0, 1).
    ReadyKey key{-long(operation->queuePriority()), sequence};
    std::lock_guard g(_lock);
    auto it = _entries.find(sequence);
    if (it == _entries.end() || it->second.started || it->second.asked != question) return;
    Entry& e = it->second;
    // The old key goes first: after a priority change the set would otherwise keep a second key
    // for the same entry.
    if (e.listedReady) _ready.erase(e.readyKey);
    e.listedReady = ready;
    e.readyKey = key;
    if (ready) _ready.insert(key);
}

// Starts what may start: ready operations, best priority first, then by order
// of adding, while fewer than the maximum run.
void OBOperationQueue::schedule() {
    for (;;) {
        Ref<OBOperation> best;
        {
            std::lock_guard g(_lock);
            long max = _maxConcurrent < 0 ? long(OBDispatchPool::shared().cap()) : _maxConcurrent;
            // A maximum of 0 starts nothing. After the maximum was lowered, _running may exceed
            // it, and nothing new starts until enough operations finish.
            if (_suspended || _running >= max || _ready.empty()) return;
            auto first = _ready.begin();
            Entry& e = _entries.at(first->second);
            _ready.erase(first);
            e.listedReady = false;
            e.started = true;
            // The slot is taken under the same lock as the check, so two threads scheduling
            // together cannot both take the last one.
            _running++;
            best = e.operation;
        }
        launch(best);
    }
}

void OBOperationQueue::launch(const Ref<OBOperation>& operation) {
    // The operation's own quality of service wins unless it is the default one. It matters just
    // for the choice of a global queue: an underlying queue takes the operation whatever its
    // quality.
    OBQualityOfService qos = operation->qualityOfService() != OBQualityOfServiceDefault ? operation->qualityOfService() : _qos;
    OBDispatchQueue* target = _underlying ? _underlying.get() : obDispatchGetGlobalQueueForQualityOfService(qos);
    Ref<OBOperationQueue> self(this);
    obDispatchAsync(target, [self, operation] {
        // Restored rather than cleared, so a block that runs nested inside another operation on
        // this thread gives the outer queue back. For a concurrent operation the mark covers start
        // alone, not its later work.
        OBOperationQueue* saved = tCurrentQueue;
        tCurrentQueue = self.get();
        operation->start();
        tCurrentQueue = saved;
    });
}

void OBOperationQueue::operationFinished(OBOperation* operation) {
    Entry removed;
    {
        std::lock_guard g(_lock);
        // An operation that has already left posts no notices of a change that did not happen. The
        // lookup is repeated inside the change, as another thread may remove it in between.
        if (!_sequences.count(operation)) return;
    }
    changeOperations([&] {
        auto found = _sequences.find(operation);
        if (found == _sequences.end()) return;
        auto it = _entries.find(found->second);
        _sequences.erase(found);
        if (it == _entries.end()) return;
        // Moved out so that the watches are ended, and the operation is released, after _lock is
        // let go.
        removed = std::move(it->second);
        _entries.erase(it);
        if (removed.listedReady) _ready.erase(removed.readyKey);
        // An operation can finish without this queue having started it; it then held no slot to
        // give back.
        if (removed.started) _running--;
    });
    for (auto* watch : {&removed.readyWatch, &removed.priorityWatch, &removed.finishWatch})
        if (*watch) (*watch)->invalidate();
    schedule();
}

// Sent by selector, so a subclass that registers its own "operations" answers here too.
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
    for (const auto& [sequence, e] : _entries) out.push_back(e.operation);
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
        // Any negative count is stored as the default, which schedule reads as the size of the
        // dispatch pool.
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
    // Suspending holds back new starts but leaves running operations alone; resuming must
    // schedule, since operations that became ready meanwhile were just listed.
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
    // Applies to later launches; null goes back to the global queues.
    _underlying = queue;
}

void OBOperationQueue::impl_cancelAllOperations() {
    // Walks a copy, so cancel is called without _lock and its notices can reach refresh. Entries
    // are not removed here: a cancelled operation leaves the queue when it finishes.
    for (auto& op : impl_operations()) op->cancel();
}

void OBOperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock g(_lock);
    // Waits without a time limit, so a suspended queue with entries blocks until it is resumed. Do
    // not call it from an observer of the list's did notices: the change being reported stays in
    // flight until that observer returns.
    obClockWait(g, _emptyCV, std::numeric_limits<double>::infinity(), [this] { return _entries.empty() && _changesInFlight == 0; });
}

namespace {
OBOperationQueue* classMainQueue() { return OBOperationQueue::mainQueue(); }
OBOperationQueue* classCurrentQueue() { return OBOperationQueue::currentQueue(); }
}  // namespace

void OBOperationQueue::obRegister(OBRegistry& r) {
    // The dispatched selectors must name the impl_ methods; the public ones send the same selector
    // and would call themselves without end. "suspended" repeats "isSuspended" because the
    // key-value notices use that key.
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
