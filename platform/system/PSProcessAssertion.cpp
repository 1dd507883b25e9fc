/*
 * Watches another process through a pidfd and turns its end into a single invalidation. make()
 * ties the descriptor to a dispatch source, whose event calls processEnded() and whose
 * cancellation closes the descriptor. _lock guards the validity flag and the handler, so either
 * invalidate() or processEnded() ends the assertion, whichever comes first.
 */
#include "platform/system/PSProcessAssertion.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSource.h"

#include <sys/syscall.h>
#include <unistd.h>

OB_REGISTERS(PSProcessAssertion);

Ref<PSProcessAssertion> PSProcessAssertion::make(int pid, uint32_t flags, int reason, std::string name) {
    Ref<PSProcessAssertion> assertion = adopt(new PSProcessAssertion(pid, flags, reason, std::move(name)));
    // The result is not null here or when the pidfd cannot be opened: the caller gets an assertion
    // whose isValid() is false.
    if (pid <= 0) return assertion;
    // A pidfd follows this very process, not whatever later reuses its number.
    int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) return assertion;
    assertion->_pidfd = pidfd;
    assertion->_valid = true;
    assertion->_watch = OBDispatchSource::make(OBDispatchSourceType::Read, uintptr_t(pidfd), 0, obDispatchGetGlobalQueue());
    // Weak, because the assertion owns the source and the source owns this handler; a strong
    // reference would keep both alive for good.
    Weak<PSProcessAssertion> weak(assertion);
    assertion->_watch->setEventHandler([weak] {
        if (auto strong = weak.lock()) strong->processEnded();
    });
    // Captures the number rather than the assertion, since the destructor also cancels and the
    // assertion may be gone when this runs.
    assertion->_watch->setCancelHandler([pidfd] { ::close(pidfd); });
    // Comes last, so the flag and both handlers are in place before an event can arrive.
    assertion->_watch->resume();
    return assertion;
}

PSProcessAssertion::~PSProcessAssertion() {
    if (_watch) _watch->cancel();
}

bool PSProcessAssertion::isValid() const {
    std::lock_guard lock(_lock);
    return _valid;
}

void PSProcessAssertion::setInvalidationHandler(std::function<void()> handler) {
    std::lock_guard lock(_lock);
    _invalidation = std::move(handler);
}

void PSProcessAssertion::invalidate() {
    std::lock_guard lock(_lock);
    _valid = false;
    // Dropped so that a deliberate end does not call it.
    _invalidation = nullptr;
    if (_watch) _watch->cancel();
}

void PSProcessAssertion::processEnded() {
    std::function<void()> handler;
    {
        std::lock_guard lock(_lock);
        if (!_valid) return;
        _valid = false;
        handler = std::move(_invalidation);
        _watch->cancel();
    }
    // Dispatched after the lock is let go, so the handler may call isValid() or invalidate()
    // without blocking on it.
    if (handler) obDispatchAsync(obDispatchGetGlobalQueue(), handler);
}

void PSProcessAssertion::obRegister(OBRegistry& r) { r.def<PSProcessAssertion, OBObject>("PSProcessAssertion"); }
