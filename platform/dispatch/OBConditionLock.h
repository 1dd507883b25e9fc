#pragma once
// A lock taken only when its integer condition has a given value, and let go
// with the value it is to have next.

#include "platform/dispatch/OBLock.h"

class OBConditionLock : public OBObject, public OBLocking {
public:
    static Ref<OBConditionLock> make(long condition = 0) { return adopt(new OBConditionLock(condition)); }
    void lock() override;
    void unlock() override;
    void lockWhenCondition(long condition);
    bool lockWhenCondition_beforeDate(long condition, OBDate limit);
    bool tryLock();
    bool tryLockWhenCondition(long condition);
    void unlockWithCondition(long condition);
    long condition() const;

    static void obRegister(OBRegistry&);

private:
    explicit OBConditionLock(long condition) : _condition(condition) {}
    bool take(double deadline, const long* condition);
    mutable OBLockState _state;
    long _condition;
};
