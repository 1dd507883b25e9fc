#pragma once
// A lock its holder may take again; it is free once let go as often.

#include "platform/dispatch/OBLock.h"

class OBRecursiveLock : public OBObject, public OBLocking {
public:
    static Ref<OBRecursiveLock> make() { return adopt(new OBRecursiveLock()); }
    void lock() override;
    void unlock() override;
    bool tryLock();
    bool lockBeforeDate(OBDate limit);

    static void obRegister(OBRegistry&);

private:
    OBRecursiveLock() = default;
    OBLockState _state;
};
