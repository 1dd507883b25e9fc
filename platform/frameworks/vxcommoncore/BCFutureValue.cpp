/*
 * Holds one result behind a lock and hands it to handlers. A handler given to get is either stored
 * or called at once, and resolve, the single way into the resolved state, empties the stored list.
 * Cancelling goes through the same resolve, so whichever comes first wins. Waiting for a list is
 * built on get alone, by counting arrivals.
 */
#include "platform/frameworks/vxcommoncore/BCFutureValue.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

#include <atomic>
#include <memory>

OB_REGISTERS(BCFutureValue);

void BCFutureValue::get(Handler handler) {
    if (!handler) return;
    std::unique_lock hold(_lock);
    if (!_resolved) {
        _handlers.push_back(std::move(handler));
        return;
    }
    // Copied under the lock and delivered after unlocking, so the handler can call back into this
    // future without deadlocking on the non-recursive mutex.
    OBValue value = _value;
    Ref<OBError> error = _error;
    hold.unlock();
    handler(value, error.get());
}

OBValue BCFutureValue::value() const {
    std::lock_guard hold(_lock);
    return _value;
}

Ref<OBError> BCFutureValue::error() const {
    std::lock_guard hold(_lock);
    return _error;
}

bool BCFutureValue::isResolved() const {
    std::lock_guard hold(_lock);
    return _resolved;
}

bool BCFutureValue::isCancelled() const {
    std::lock_guard hold(_lock);
    return _cancelled;
}

void BCFutureValue::cancel() {
    resolve(OBValue(), OBError::make(std::string(BCFutureErrorDomain), BCFutureErrorCancelled),
            true);
}

bool BCFutureValue::resolve(OBValue value, Ref<OBError> error, bool cancelled) {
    std::vector<Handler> handlers;
    {
        std::lock_guard hold(_lock);
        if (_resolved) return false;
        _resolved = true;
        _cancelled = cancelled;
        _value = std::move(value);
        _error = std::move(error);
        // Taken in the same locked step that sets _resolved, so a concurrent get either lands in
        // this batch or sees the result.
        handlers.swap(_handlers);
    }
    // Handlers run outside the lock, so they may read this future or resolve others.
    for (Handler& handler : handlers) handler(_value, _error.get());
    return true;
}

void BCFutureValue::futures_notify(const std::vector<Ref<BCFutureValue>>& futures, std::function<void()> block) {
    if (!block) return;
    // One count for each future plus one for this call, so the block cannot run before every get is set up.
    auto pending = std::make_shared<std::atomic<size_t>>(futures.size() + 1);
    auto shared = std::make_shared<std::function<void()>>(std::move(block));
    auto arrive = [pending, shared] {
        // fetch_sub returns the count before subtracting, so the arrival that sees 1 is the last:
        // two futures start at 3 and the third arrival runs the block.
        if (pending->fetch_sub(1) == 1) (*shared)();
    };
    for (const Ref<BCFutureValue>& future : futures) {
        // A null entry counts as arrived; otherwise the count would never reach zero.
        if (future)
            future->get([arrive](const OBValue&, OBError*) { arrive(); });
        else
            arrive();
    }
    arrive();
}

void BCFutureValue::obRegister(OBRegistry& r) {
    r.def<BCFutureValue, OBObject>("BCFutureValue")
        .factory(&BCFutureValue::make)
        .exposed("value", &BCFutureValue::value)
        .exposed("cancel", &BCFutureValue::cancel);
}
