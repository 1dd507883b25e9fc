/*
 * Lends open caches and takes them back, with the kept list and the drain flag touched only on the
 * pool's serial queue. A borrower gets the oldest kept cache or has a new one opened; a returned
 * cache is kept and starts the timed drain, or is closed when the pool is full. The two functions
 * at the end wrap this borrowing, and the use of a private cache, so that a cache is closed or
 * given back however the work ends.
 */
#include "RKSCachePool.h"

#include "arkivo/cloud/RKServiceCache.h"
#include "arkivo/engine/RKSettingsContext.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rekeep/RKAppManager.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKLog.h"

OB_REGISTERS(RKSCachePool);

namespace {

constexpr const char* kFile = "RKSCachePool";

}  // namespace

RKSCachePool::RKSCachePool() : _queue(obDispatchQueueCreate("RKSCachePool")) {}

RKSCachePool* RKSCachePool::sharedPool() {
    static RKSCachePool* pool = [] {
        Ref<RKSCachePool> made = make();
        // The local reference ends with the lambda, so without this extra one the returned pointer
        // would dangle.
        made->obRetain();  // lives for the process
        return made.get();
    }();
    return pool;
}

Ref<RKSCachePool> RKSCachePool::make() { return adopt(new RKSCachePool()); }

Ref<RKServiceCache> RKSCachePool::acquireCache() {
    RK_LOG_DEBUG(kFile, "-[RKSCachePool acquireCache]", "Removing cache from pool");
    Ref<RKServiceCache> cache;
    obDispatchSync(_queue.get(), [&] {
        if (!_caches.empty()) {
            // Moving out leaves an empty reference in the list, so the slot must be erased in the
            // same block.
            cache = std::move(_caches.front());
            _caches.erase(_caches.begin());
            RK_LOG_DEBUG(kFile, "-[RKSCachePool acquireCache]", "Re-using cache from pool: %p", cache.get());
        } else {
            RK_LOG_DEBUG(kFile, "-[RKSCachePool acquireCache]", "Cache pool is empty");
        }
    });
    // Opening waits until the queue block is over, so loading the apps doesn't hold up other
    // borrowers.
    return cache ? cache : _openCache();
}

Ref<RKServiceCache> RKSCachePool::_openCache() {
    Ref<RKServiceCache> cache = RKServiceCache::cacheWithPath(RKServiceCache::systemPath());
    cache->open();
    Ref<RKAppManager> apps = RKAppManager::appManagerWithSettingsContext(RKSettingsContext::defaultSettingsContext().get());
    Ref<OBError> error;
    // The cache is already open here and no one else knows of it, so it is closed before the error
    // is raised.
    if (!apps->loadAppsWithSafeHarbors_error(false, &error)) {
        cache->close();
        RKException::raiseWithCode_format(RKErrorCodeGeneral, "Error loading apps: %@", RKError::descriptionForError(error.get()));
    }
    cache->setDisabledDomainNames_restrictedDomainNames(apps->allDisabledDomainNames(), apps->allRestrictedDomainNames());
    RK_LOG_DEBUG(kFile, "-[RKSCachePool _openCache]", "Opened cache: %p", cache.get());
    return cache;
}

void RKSCachePool::_closeCache(RKServiceCache* cache) {
    RK_LOG_DEBUG(kFile, "-[RKSCachePool _closeCache:]", "Closing cache: %p", cache);
    cache->close();
}

// Expects an open cache with no transaction under way, since the next borrower gets it as it is.
// With eight kept already, a ninth is closed at once.
void RKSCachePool::releaseCache(Ref<RKServiceCache> cache) {
    obDispatchSync(_queue.get(), [&] {
        if (_caches.size() >= kMaximumCaches) {
            RK_LOG_DEBUG(kFile, "-[RKSCachePool releaseCache:]", "Not adding to cache because pool is full: %p", cache.get());
            _closeCache(cache.get());
            return;
        }
        RK_LOG_DEBUG(kFile, "-[RKSCachePool releaseCache:]", "Adding cache to pool: %p", cache.get());
        _caches.push_back(std::move(cache));
        _scheduleDrain();
    });
}

size_t RKSCachePool::keptCount() {
    size_t count = 0;
    obDispatchSync(_queue.get(), [&] { count = _caches.size(); });
    return count;
}

// Called only from blocks on the queue, which is what guards the flag. One pending drain serves
// all kept caches.
void RKSCachePool::_scheduleDrain() {
    if (_drainScheduled) {
        RK_LOG_DEBUG(kFile, "-[RKSCachePool _scheduleDrain]", "Not scheduling duplicate drain");
        return;
    }
    RK_LOG_DEBUG(kFile, "-[RKSCachePool _scheduleDrain]", "Scheduling drain of cache pool in %d s", int(kDrainInterval));
    // The block holds a reference, so the pool outlives the wait.
    Ref<RKSCachePool> self(this);
    obDispatchAfterSeconds(kDrainInterval, _queue.get(), [self] { self->_drain(); });
    _drainScheduled = true;
}

void RKSCachePool::_drain() {
    // Cleared first, or the call at the end would take itself for a duplicate and draining would
    // stop after one cache.
    _drainScheduled = false;
    // Borrowers may have taken all the caches since the drain was scheduled.
    if (_caches.empty()) {
        RK_LOG_DEBUG(kFile, "-[RKSCachePool _drain]", "Can't drain because cache pool is empty");
        return;
    }
    RK_LOG_DEBUG(kFile, "-[RKSCachePool _drain]", "Draining cache pool");
    Ref<RKServiceCache> oldest = std::move(_caches.front());
    _caches.erase(_caches.begin());
    _closeCache(oldest.get());
    // Each drain closes one cache and schedules the next, so three kept caches are gone after
    // about 30 seconds.
    if (!_caches.empty()) _scheduleDrain();
    else RK_LOG_DEBUG(kFile, "-[RKSCachePool _drain]", "Not scheduling cache pool drain because it's empty");
}

void RKSPerformWithPooledCache(const std::function<void(RKServiceCache*)>& work) {
    RKSCachePool* pool = RKSCachePool::sharedPool();
    Ref<RKServiceCache> cache = pool->acquireCache();
    cache->begin();
    try {
        work(cache.get());
    } catch (...) {
        // Nothing half-done stays, and a cache whose state is unknown is never lent again.
        try {
            cache->rollback();
        } catch (const std::exception& e) {
            RK_LOG_ERROR(kFile, "RKSPerformWithPooledCache", "Error rolling back cache: %s", e.what());
        }
        // A try of its own, so that a failed rollback doesn't keep the cache from being closed.
        try {
            cache->close();
        } catch (const std::exception& e) {
            RK_LOG_ERROR(kFile, "RKSPerformWithPooledCache", "Error closing cache: %s", e.what());
        }
        // Passes on the work's own error; failures of the rollback or the close are only logged
        // above.
        throw;
    }
    cache->end();
    pool->releaseCache(std::move(cache));
}

void RKSPerformWithCache(const std::function<void(RKServiceCache*)>& work) {
    Ref<RKServiceCache> cache = RKServiceCache::cacheWithPath(RKServiceCache::systemPath());
    cache->open();
    // Closes the cache on return and on a raise alike. A failure is logged here because raising
    // from a destructor during unwinding would end the process. Made only after open() has
    // succeeded.
    struct Closing {
        RKServiceCache* cache;
        ~Closing() {
            try {
                cache->close();
            } catch (const std::exception& e) {
                RK_LOG_ERROR(kFile, "RKSPerformWithCache", "Error closing cache: %s", e.what());
            }
        }
    } closing{cache.get()};
    work(cache.get());
}

void RKSCachePool::obRegister(OBRegistry& r) { r.def<RKSCachePool, OBObject>("RKSCachePool"); }
