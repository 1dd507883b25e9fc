#pragma once
// A mutual-exclusion lock. Waits for it count as blocked for drain(), and a
// lock with a date gives up on the dispatch clock.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class OBRegistry;

// The locking protocol: what OBLock, OBRecursiveLock, OBCondition and
// OBConditionLock share.
class OBLocking {
public:
    virtual ~OBLocking() = default;
    virtual void lock() = 0;
    virtual void unlock() = 0;
};

// The state every lock of ours keeps: who holds it and how deep. Shared by the
// lock classes; waits go through the dispatch clock.
struct OBLockState {
    std::mutex mutex;
    std::condition_variable cv;
    bool held = false;
    std::thread::id owner;
    int depth = 0;
    // Takes the lock (again, when recursive and already ours) before the
    // deadline; called with `guard` on `mutex`.
    bool acquire(std::unique_lock<std::mutex>& guard, double deadline, bool recursive);
    // Lets go one level; false when the caller does not hold it.
    bool release(bool recursive);

    // The lock operations every lock class offers, over the two above.
    void lockForever(bool recursive);
    bool lockBefore(double deadline, bool recursive);
    bool tryLock(bool recursive) { return lockBefore(-1e300, recursive); }
    // Reports an unlock by a thread that does not hold the lock, under the method's name.
    void unlockOrReport(bool recursive, const char* method);
};

class OBLock : public OBObject, public OBLocking {
public:
    static Ref<OBLock> make() { return adopt(new OBLock()); }
    void lock() override;
    void unlock() override;
    bool tryLock();
    bool lockBeforeDate(OBDate limit);
    std::string name() const;
    void setName(std::string name);

    static void obRegister(OBRegistry&);

protected:
    OBLock() = default;
    OBLockState _state;
    std::string _name;
};
