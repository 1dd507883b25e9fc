#pragma once
// vyn: internal
// The reactor under descriptor sources: one epoll set that every watched
// descriptor joins one-shot, waited on by a few threads at once. The kernel
// wakes one waiter per ready descriptor and that thread handles the event
// itself (a source runs its handler right there when its queue is idle), so
// an event costs the one wake-up the kernel makes, with no hand-off to another
// thread. While it works the other waiters serve the other descriptors: a
// thread is added whenever a descriptor is armed and none is left waiting, so
// a program watching one socket runs one thread. Private to platform/dispatch.

#include "platform/core/OBObject.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>

class OBDispatchReactor {
public:
    // Called on a reactor thread with the target given at add(), once per arming.
    using ReadyFunction = void (*)(OBObject* target);

    static OBDispatchReactor& shared();

    // Joins the descriptor to the set, disarmed, holding `target` until remove(); 0 when the
    // descriptor cannot be watched. `forWriting`: ready for writing, else for reading.
    uint64_t add(int fd, bool forWriting, OBObject* target, ReadyFunction ready);
    // Arms the registration for one event (ready at once if the descriptor is ready now).
    // Arming, disarming and removing one registration are the caller's to serialise.
    bool arm(uint64_t id);
    // No event until armed again (one already under way may still come).
    void disarm(uint64_t id);
    // Leaves the set and hands back the target it held, for the caller to let go outside its own
    // locks; an event already under way may still come.
    [[nodiscard]] Ref<OBObject> remove(uint64_t id);

    size_t threadCount() const { return _threads.load(); }

private:
    OBDispatchReactor();
    struct Registration {
        int fd;
        uint32_t events;
        Ref<OBObject> target;
        ReadyFunction ready;
        bool armed = false;  // in the kernel's set, its event not yet taken
    };
    bool control(int op, const Registration& registration, uint64_t id, bool armed);
    void serve();
    void handle(uint64_t id, bool taken);
    void setArmed(Registration& registration, bool armed);
    void grow();

    int _epoll = -1;
    mutable std::mutex _lock;  // the registrations
    std::unordered_map<uint64_t, Registration> _registrations;
    uint64_t _nextId = 1;
    std::atomic<size_t> _threads{0};
    std::atomic<size_t> _waiting{0};  // threads waiting, or started and about to
    std::atomic<size_t> _armed{0};    // registrations whose event no thread has taken
    const size_t _cap;
};
