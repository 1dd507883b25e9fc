#pragma once
// A lock with a condition to wait on: wait() lets the lock go while it waits
// and takes it back before returning. Wake-ups may be spurious, so callers wait
// in a loop over their own predicate.

#include "platform/dispatch/OBLock.h"

#include <cstdint>

class OBCondition : public OBObject, public OBLocking {
public:
    static Ref<OBCondition> make() { return adopt(new OBCondition()); }
    void lock() override;
    void unlock() override;
    // Call with the lock held.
    void wait();
    // False when the date (on the dispatch clock) came before a signal.
    bool waitUntilDate(OBDate limit);
    void signal();
    void broadcast();

    static void obRegister(OBRegistry&);

private:
    OBCondition() = default;
    OBLockState _state;
    uint64_t _signals = 0;
};
