#pragma once
// Open service caches kept for reuse: one borrower at a time per cache, at most
// eight kept, the oldest closed every 10 seconds on the dispatch clock while any
// are kept. `RKSPerformWithPooledCache` is the way in from outside the library.

#include "platform/core/OBObject.h"

#include <functional>
#include <vector>

class OBDispatchQueue;
class OBRegistry;
class RKServiceCache;

class RKSCachePool : public OBObject {
public:
    static constexpr size_t kMaximumCaches = 8;
    static constexpr double kDrainInterval = 10;

    // The process's pool, made on first use and never freed.
    static RKSCachePool* sharedPool();
    // A pool of its own (tests).
    static Ref<RKSCachePool> make();

    // An open cache (a kept one, the oldest first, else a new one opened on the caller's thread).
    Ref<RKServiceCache> acquireCache();
    void releaseCache(Ref<RKServiceCache> cache);
    size_t keptCount();

    static void obRegister(OBRegistry&);

private:
    RKSCachePool();
    Ref<RKServiceCache> _openCache();
    void _closeCache(RKServiceCache* cache);
    void _scheduleDrain();
    void _drain();

    std::vector<Ref<RKServiceCache>> _caches;  // oldest first; only on the queue
    Ref<OBDispatchQueue> _queue;
    bool _drainScheduled = false;
};

// Borrows a cache and runs the work inside one of its transactions. Work that raises rolls the
// transaction back; the cache is then closed, never kept, and the error goes on to the caller.
void RKSPerformWithPooledCache(const std::function<void(RKServiceCache*)>& work);
// The same on a cache of its own at the system path, without a transaction; the cache is closed after.
void RKSPerformWithCache(const std::function<void(RKServiceCache*)>& work);
