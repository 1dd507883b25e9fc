#include "platform/dispatch/OBDispatchReactor.h"

#include "platform/dispatch/OBDispatchPool.h"

#include <algorithm>
#include <cerrno>
#include <sys/epoll.h>
#include <thread>
#include <unistd.h>

namespace {

// Waiters the set starts with: one to take an event, one to wait while it is handled.
constexpr size_t InitialThreads = 2;

}  // namespace

OBDispatchReactor& OBDispatchReactor::shared() {
    static OBDispatchReactor* reactor = new OBDispatchReactor();
    return *reactor;
}

OBDispatchReactor::OBDispatchReactor() : _cap(OBDispatchPool::shared().cap()) {
    _epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (_epoll < 0) return;
    for (size_t i = 0; i < InitialThreads; ++i) grow();
}

// A file the kernel cannot watch (a regular file) is always ready: such a registration keeps
// fd -1 and each arming hands the event to the pool at once.
bool OBDispatchReactor::control(int op, const Registration& registration, uint64_t id, bool armed) {
    if (registration.fd < 0) return true;
    epoll_event event{};
    event.events = (armed ? registration.events : 0) | EPOLLONESHOT;
    event.data.u64 = id;
    return ::epoll_ctl(_epoll, op, registration.fd, &event) == 0;
}

uint64_t OBDispatchReactor::add(int fd, bool forWriting, OBObject* target, ReadyFunction ready) {
    if (_epoll < 0 || !target || !ready) return 0;
    Registration registration{fd, uint32_t(forWriting ? EPOLLOUT : EPOLLIN), Ref<OBObject>(target), ready};
    std::lock_guard guard(_lock);
    uint64_t id = _nextId++;
    if (!control(EPOLL_CTL_ADD, registration, id, false)) {
        if (errno != EPERM) return 0;
        registration.fd = -1;
    }
    _registrations.emplace(id, std::move(registration));
    return id;
}

bool OBDispatchReactor::arm(uint64_t id) {
    bool always = false;
    {
        std::lock_guard guard(_lock);
        auto it = _registrations.find(id);
        if (it == _registrations.end()) return false;
        always = it->second.fd < 0;
        if (!always) return control(EPOLL_CTL_MOD, it->second, id, true);
    }
    OBDispatchPool::shared().post([this, id] { handle(id); });
    return true;
}

void OBDispatchReactor::disarm(uint64_t id) {
    std::lock_guard guard(_lock);
    auto it = _registrations.find(id);
    if (it != _registrations.end()) control(EPOLL_CTL_MOD, it->second, id, false);
}

Ref<OBObject> OBDispatchReactor::remove(uint64_t id) {
    std::lock_guard guard(_lock);
    auto it = _registrations.find(id);
    if (it == _registrations.end()) return nullptr;
    if (it->second.fd >= 0) ::epoll_ctl(_epoll, EPOLL_CTL_DEL, it->second.fd, nullptr);
    Ref<OBObject> target = std::move(it->second.target);
    _registrations.erase(it);
    return target;
}

void OBDispatchReactor::handle(uint64_t id) {
    Ref<OBObject> target;
    ReadyFunction ready = nullptr;
    {
        std::lock_guard guard(_lock);
        auto it = _registrations.find(id);
        if (it == _registrations.end()) return;  // removed while its event was on the way
        target = it->second.target;
        ready = it->second.ready;
    }
    ready(target.get());
}

void OBDispatchReactor::serve() {
    for (;;) {
        epoll_event event{};
        ++_waiting;
        int n = ::epoll_wait(_epoll, &event, 1, -1);
        // The last waiter takes an event: one more thread waits while this one handles it.
        if (--_waiting == 0) grow();
        if (n == 1) handle(event.data.u64);
    }
}

void OBDispatchReactor::grow() {
    static std::mutex growLock;
    std::lock_guard guard(growLock);
    if (_threads.load() >= _cap) return;
    ++_threads;
    std::thread([this] { serve(); }).detach();
}
