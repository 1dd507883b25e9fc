#include "platform/dispatch/OBDispatchReactor.h"

#include "platform/dispatch/OBDispatchPool.h"

#include <algorithm>
#include <cerrno>
#include <sys/epoll.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// The registration whose event the calling reactor thread is handling: its handler arms it again
// just before the thread goes back to waiting, which needs no other thread.
thread_local uint64_t tHandling = 0;

}  // namespace

OBDispatchReactor& OBDispatchReactor::shared() {
    static OBDispatchReactor* reactor = new OBDispatchReactor();
    return *reactor;
}

// No thread until a descriptor is armed.
OBDispatchReactor::OBDispatchReactor() : _cap(OBDispatchPool::shared().cap()) { _epoll = ::epoll_create1(EPOLL_CLOEXEC); }

// With the registrations' lock held.
void OBDispatchReactor::setArmed(Registration& registration, bool armed) {
    if (std::exchange(registration.armed, armed) == armed) return;
    if (armed) ++_armed;
    else --_armed;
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
        if (!always) {
            if (!control(EPOLL_CTL_MOD, it->second, id, true)) return false;
            setArmed(it->second, true);
        }
    }
    if (always) {
        OBDispatchPool::shared().post([this, id] { handle(id, false); });
        return true;
    }
    // Every armed descriptor has a waiter (a thread taking an event checks the others).
    if (id != tHandling && _waiting.load() == 0) grow();
    return true;
}

void OBDispatchReactor::disarm(uint64_t id) {
    std::lock_guard guard(_lock);
    auto it = _registrations.find(id);
    if (it == _registrations.end()) return;
    control(EPOLL_CTL_MOD, it->second, id, false);
    setArmed(it->second, false);
}

Ref<OBObject> OBDispatchReactor::remove(uint64_t id) {
    std::lock_guard guard(_lock);
    auto it = _registrations.find(id);
    if (it == _registrations.end()) return nullptr;
    if (it->second.fd >= 0) ::epoll_ctl(_epoll, EPOLL_CTL_DEL, it->second.fd, nullptr);
    setArmed(it->second, false);
    Ref<OBObject> target = std::move(it->second.target);
    _registrations.erase(it);
    return target;
}

// `taken`: the kernel's event, which disarmed the registration.
void OBDispatchReactor::handle(uint64_t id, bool taken) {
    Ref<OBObject> target;
    ReadyFunction ready = nullptr;
    {
        std::lock_guard guard(_lock);
        auto it = _registrations.find(id);
        if (it == _registrations.end()) return;  // removed while its event was on the way
        if (taken) setArmed(it->second, false);
        target = it->second.target;
        ready = it->second.ready;
    }
    // The last waiter takes an event while others are armed: one more thread waits for them
    // while this one handles it.
    if (taken && _waiting.load() == 0 && _armed.load() > 0) grow();
    uint64_t outer = std::exchange(tHandling, taken ? id : 0);
    ready(target.get());
    tHandling = outer;
}

// A thread counts as waiting from its start, so arms meanwhile start no other.
void OBDispatchReactor::serve() {
    for (;;) {
        epoll_event event{};
        int n = ::epoll_wait(_epoll, &event, 1, -1);
        --_waiting;
        if (n == 1) handle(event.data.u64, true);
        ++_waiting;
    }
}

void OBDispatchReactor::grow() {
    static std::mutex growLock;
    std::lock_guard guard(growLock);
    if (_threads.load() >= _cap) return;
    ++_threads;
    ++_waiting;
    std::thread([this] { serve(); }).detach();
}
