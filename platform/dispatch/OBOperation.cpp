/*
 * Takes a unit of work from ready through executing to finished and announces each step with
 * key-value notices. The public state calls are sent through the runtime, so overrides are
 * reached, while the impl_ methods hold the base behaviour. Dependents watch isFinished of what
 * they depend on and then announce their own isReady. An operation also watches its own
 * isFinished, once someone waits or sets a completion block, and finished() then wakes waiters and
 * dispatches the block. _lock guards the fields and is not held while notices go out, because
 * observers read the state back through methods that take it.
 */
#include "platform/dispatch/OBOperation.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <algorithm>
#include <limits>

OB_REGISTERS(OBOperation);

namespace {

// Brackets a change of the keys with their key-value notices.
template <class F>
void changing(OBObject* self, std::initializer_list<const char*> keys, F change) {
    // Every key is opened before the change and closed after it, so an observer of one key already
    // sees the new value of the others. Callers must not hold _lock: the change takes it, and so
    // do observers that ask for the state.
    for (const char* k : keys) obWillChangeValueForKey(self, k);
    change();
    for (const char* k : keys) obDidChangeValueForKey(self, k);
}

}  // namespace

OBOperation::~OBOperation() {
    // The operations depended on may outlive this one, so its watches on them are ended here.
    for (auto& w : _dependencyWatches) w->invalidate();
    if (_finishWatch) _finishWatch->invalidate();
}

// ---- dispatched stubs

void OBOperation::start() {
    // The selector is looked up once, on the first call; the send then picks the receiver's own
    // version, which may be a subclass's.
    static const OBSel sel = obSel("start");
    obSend<void>(this, sel);
}
void OBOperation::main() {
    static const OBSel sel = obSel("main");
    obSend<void>(this, sel);
}
void OBOperation::cancel() {
    static const OBSel sel = obSel("cancel");
    obSend<void>(this, sel);
}
bool OBOperation::isReady() const {
    static const OBSel sel = obSel("isReady");
    return obSend<bool>(this, sel);
}
bool OBOperation::isExecuting() const {
    static const OBSel sel = obSel("isExecuting");
    return obSend<bool>(this, sel);
}
bool OBOperation::isFinished() const {
    static const OBSel sel = obSel("isFinished");
    return obSend<bool>(this, sel);
}
bool OBOperation::isCancelled() const {
    static const OBSel sel = obSel("isCancelled");
    return obSend<bool>(this, sel);
}
bool OBOperation::isConcurrent() const {
    static const OBSel sel = obSel("isConcurrent");
    return obSend<bool>(this, sel);
}
bool OBOperation::isAsynchronous() const {
    static const OBSel sel = obSel("isAsynchronous");
    return obSend<bool>(this, sel);
}

// ---- the base behaviour

void OBOperation::impl_start() {
    if (isFinished()) OBException::raise(OBInvalidArgumentException, "-[%s start]: receiver is finished and cannot be started", obClassNameOf(this).c_str());
    if (isExecuting()) OBException::raise(OBInvalidArgumentException, "-[%s start]: receiver is already executing", obClassNameOf(this).c_str());
    {
        std::lock_guard g(_lock);
        // From here on claimForQueue refuses the operation, so a queue cannot take one that was
        // started by hand.
        _started = true;
    }
    // Tested before readiness and before main: a cancelled operation goes straight to finished
    // without ever executing, which still releases its dependents and waiters.
    if (isCancelled()) {
        setFinished(true);
        return;
    }
    if (!isReady()) OBException::raise(OBInvalidArgumentException, "-[%s start]: receiver is not yet ready to execute", obClassNameOf(this).c_str());
    setExecuting(true);
    // An OBException from main is reported and goes no further, so the operation finishes all the
    // same and its dependents can go on.
    try {
        main();
    } catch (const OBException& e) {
        OB_REPORT("-[OBOperation start]", "main of %s raised %s: %s", obClassNameOf(this).c_str(), e.name().c_str(), e.reason().c_str());
    }
    // Both flags change under one hold of the lock, so no reader finds the operation neither
    // executing nor finished, or both at once.
    changing(this, {"isExecuting", "isFinished"}, [&] {
        std::lock_guard g(_lock);
        _executing = false;
        _finishedFlag = true;
    });
}

// Cancelling sets a flag and does not interrupt a main that is running; that code has to ask
// isCancelled itself. A second cancel, or one after the finish, sends no notices.
void OBOperation::impl_cancel() {
    {
        std::lock_guard g(_lock);
        if (_cancelled || _finishedFlag) return;
    }
    // Asked before the flag is set, because afterwards the base answer is true whatever the
    // dependencies say. With one dependency unfinished it goes from false to true, and the isReady
    // notice below is due.
    bool wasReady = isReady();
    changing(this, {"isCancelled"}, [&] {
        std::lock_guard g(_lock);
        _cancelled = true;
    });
    // A cancelled operation is ready at once, so its queue can finish it.
    if (!wasReady) changing(this, {"isReady"}, [] {});
}

bool OBOperation::impl_isReady() const {
    std::vector<Ref<OBOperation>> deps;
    {
        std::lock_guard g(_lock);
        if (_cancelled) return true;
        // Copied so that the dependencies are asked without this lock held: isFinished is a
        // dispatched call that takes the other operation's lock and may run a subclass's code.
        // With no dependencies the answer is true.
        deps = _dependencies;
    }
    return std::all_of(deps.begin(), deps.end(), [](const Ref<OBOperation>& d) { return d->isFinished(); });
}

bool OBOperation::impl_isExecuting() const {
    std::lock_guard g(_lock);
    return _executing;
}
bool OBOperation::impl_isFinished() const {
    std::lock_guard g(_lock);
    return _finishedFlag;
}
bool OBOperation::impl_isCancelled() const {
    std::lock_guard g(_lock);
    return _cancelled;
}
// Goes through the dispatched call, so a subclass that overrides isConcurrent alone changes both
// answers.
bool OBOperation::impl_isAsynchronous() const { return isConcurrent(); }

void OBOperation::setExecuting(bool executing) {
    changing(this, {"isExecuting"}, [&] {
        std::lock_guard g(_lock);
        _executing = executing;
    });
}

// The notice matters as much as the flag: it is what leads a watching operation to finished() and
// its dependents to look at their readiness again.
void OBOperation::setFinished(bool finished) {
    changing(this, {"isFinished"}, [&] {
        std::lock_guard g(_lock);
        _finishedFlag = finished;
    });
}

// ---- dependencies

void OBOperation::addDependency(OBOperation* operation) {
    // An operation depending on itself could not become ready by finishing, so that is ignored
    // along with null.
    if (!operation || operation == this) return;
    {
        std::lock_guard g(_lock);
        if (std::find(_dependencies.begin(), _dependencies.end(), Ref<OBOperation>(operation)) != _dependencies.end()) return;
    }
    // Held weakly because this operation stores the watch; a strong hold in its block could keep
    // the operation alive through its own member.
    Weak<OBOperation> weak(this);
    auto watch = obObserve(operation, "isFinished", 0, [weak](OBObject*, const OBDictionary&) {
        if (Ref<OBOperation> self = weak.lock()) self->dependencyChanged();
    });
    changing(this, {"dependencies", "isReady"}, [&] {
        std::lock_guard g(_lock);
        // The two vectors run in step: the watch at an index belongs to the dependency at the same
        // index, so both change under one hold of the lock.
        _dependencies.emplace_back(operation);
        _dependencyWatches.push_back(watch);
    });
}

void OBOperation::removeDependency(OBOperation* operation) {
    Ref<OBKeyValueObservation> watch;
    changing(this, {"dependencies", "isReady"}, [&] {
        std::lock_guard g(_lock);
        auto it = std::find(_dependencies.begin(), _dependencies.end(), Ref<OBOperation>(operation));
        // Leaves only the inner block. For an operation that is not a dependency the watch stays
        // null and nothing is removed, though the notices still go out.
        if (it == _dependencies.end()) return;
        size_t i = size_t(it - _dependencies.begin());
        watch = _dependencyWatches[i];
        _dependencies.erase(it);
        _dependencyWatches.erase(_dependencyWatches.begin() + long(i));
    });
    if (watch) watch->invalidate();
}

std::vector<Ref<OBOperation>> OBOperation::dependencies() const {
    std::lock_guard g(_lock);
    return _dependencies;
}

// Readiness is computed on request, not stored, so there is nothing to change here; the empty
// change just tells observers to ask again.
void OBOperation::dependencyChanged() { changing(this, {"isReady"}, [] {}); }

// ---- finishing, waiting, completion

void OBOperation::watchFinish() {
    {
        std::lock_guard g(_lock);
        if (_finishWatch) return;
    }
    Weak<OBOperation> weak(this);
    auto watch = obObserve(this, "isFinished", 0, [weak](OBObject*, const OBDictionary&) {
        Ref<OBOperation> self = weak.lock();
        // The notice also comes when setFinished(false) is called, so the state is asked before
        // acting on it.
        if (self && self->isFinished()) self->finished();
    });
    {
        std::lock_guard g(_lock);
        // The lock was let go while the watch was made, so another thread may have stored one
        // first; that one stays and this one is ended.
        if (_finishWatch) {
            watch->invalidate();
            return;
        }
        _finishWatch = watch;
    }
    // An operation that finished before the watch was in place sends no further notice, so the
    // finish is handled by hand. Should the notice arrive as well, finished() lets just one of the
    // two calls through.
    if (isFinished()) finished();
}

void OBOperation::finished() {
    std::function<void()> completion;
    {
        std::lock_guard g(_lock);
        if (_finishHandled) return;
        _finishHandled = true;
        // Taken out under the lock but dispatched after it is released, so the block runs on a
        // global queue and can call back into the operation.
        completion = std::move(_completion);
        _finishedCV.notify_all();
    }
    // The operation lives until its completion block has run, so a block that holds it
    // weakly (the common way to reach it) still finds it.
    if (completion)
        obDispatchAsync(obDispatchGetGlobalQueueForQualityOfService(_qos),
                        [self = Ref<OBOperation>(this), completion = std::move(completion)] { completion(); });
}

void OBOperation::waitUntilFinished() {
    watchFinish();
    std::unique_lock g(_lock);
    // Waits for the finish to be handled, not for the completion block, which is dispatched
    // separately and may still be running when this returns. If the finish was handled earlier,
    // the condition already holds.
    obClockWait(g, _finishedCV, std::numeric_limits<double>::infinity(), [this] { return _finishHandled; });
}

bool OBOperation::claimForQueue(OBOperationQueue* queue) {
    std::lock_guard g(_lock);
    // The test and the claim share one hold of the lock, so of two queues adding the same
    // operation only one gets true. One already started or finished is refused too.
    if (_queue || _started || _finishedFlag || _executing) return false;
    _queue = queue;
    return true;
}

// ---- properties

OBOperationQueuePriority OBOperation::queuePriority() const {
    std::lock_guard g(_lock);
    return _priority;
}
void OBOperation::setQueuePriority(OBOperationQueuePriority priority) {
    // The platform keeps only its five levels: other values go to the nearest at or below.
    long p = priority;
    // For example 5 becomes High, 3 becomes Normal and -1 becomes Low; anything under -4 becomes
    // VeryLow, however far down.
    OBOperationQueuePriority level = p >= 8 ? OBOperationQueuePriorityVeryHigh
                                     : p >= 4 ? OBOperationQueuePriorityHigh
                                     : p >= 0 ? OBOperationQueuePriorityNormal
                                     : p >= -4 ? OBOperationQueuePriorityLow
                                               : OBOperationQueuePriorityVeryLow;
    changing(this, {"queuePriority"}, [&] {
        std::lock_guard g(_lock);
        _priority = level;
    });
}
OBQualityOfService OBOperation::qualityOfService() const {
    std::lock_guard g(_lock);
    return _qos;
}
void OBOperation::setQualityOfService(OBQualityOfService qos) {
    std::lock_guard g(_lock);
    _qos = qos;
}
double OBOperation::threadPriority() const {
    std::lock_guard g(_lock);
    return _threadPriority;
}
void OBOperation::setThreadPriority(double priority) {
    std::lock_guard g(_lock);
    // Out-of-range values go to the nearest end: 1.5 is kept as 1.0 and -0.2 as 0.0.
    _threadPriority = std::clamp(priority, 0.0, 1.0);
}
std::string OBOperation::name() const {
    std::lock_guard g(_lock);
    return _name;
}
void OBOperation::setName(std::string name) {
    std::lock_guard g(_lock);
    _name = std::move(name);
}
std::function<void()> OBOperation::completionBlock() const {
    std::lock_guard g(_lock);
    return _completion;
}
void OBOperation::setCompletionBlock(std::function<void()> block) {
    bool watch;
    {
        std::lock_guard g(_lock);
        // Once the finish has been handled a new block would have nothing to run it, so it is
        // dropped.
        if (_finishHandled) return;
        _completion = std::move(block);
        watch = bool(_completion);
    }
    // Called after the lock is released, since watchFinish takes it again. If the operation has
    // already finished but nobody was watching, this call dispatches the block right away.
    // Clearing the block starts no watch.
    if (watch) watchFinish();
}

void OBOperation::obRegister(OBRegistry& r) {
    // The dispatched names must match the selectors sent by the stubs above, because that is how a
    // stub finds the base method or an override.
    r.def<OBOperation, OBObject>("OBOperation")
        .dispatched("start", &OBOperation::impl_start)
        .dispatched("main", &OBOperation::impl_main)
        .dispatched("cancel", &OBOperation::impl_cancel)
        .dispatched("isReady", &OBOperation::impl_isReady)
        .dispatched("isExecuting", &OBOperation::impl_isExecuting)
        .dispatched("isFinished", &OBOperation::impl_isFinished)
        .dispatched("isCancelled", &OBOperation::impl_isCancelled)
        .dispatched("isConcurrent", &OBOperation::impl_isConcurrent)
        .dispatched("isAsynchronous", &OBOperation::impl_isAsynchronous)
        .exposed("addDependency:", &OBOperation::addDependency)
        .exposed("removeDependency:", &OBOperation::removeDependency)
        .exposed("dependencies", &OBOperation::dependencies)
        .property("queuePriority", &OBOperation::queuePriority, &OBOperation::setQueuePriority)
        .property("qualityOfService", &OBOperation::qualityOfService, &OBOperation::setQualityOfService)
        .property("threadPriority", &OBOperation::threadPriority, &OBOperation::setThreadPriority)
        .property("name", &OBOperation::name, &OBOperation::setName)
        .property("completionBlock", &OBOperation::completionBlock, &OBOperation::setCompletionBlock)
        .exposed("waitUntilFinished", &OBOperation::waitUntilFinished);
}
