/*
 * Maps each path to one open cache object behind a lock, so callers share it until a purge takes
 * the entry out and the next request opens the file again.
 */
#include "platform/frameworks/vxcommoncore/VXPersistentCacheManager.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXPersistentCache.h"

OB_REGISTERS(VXPersistentCacheManager);

VXPersistentCacheManager* VXPersistentCacheManager::sharedInstance() {
    static VXPersistentCacheManager* const shared = adopt(new VXPersistentCacheManager()).leak();
    return shared;
}

Ref<VXPersistentCache> VXPersistentCacheManager::cacheForPath_maxSize(const std::string& path, uint64_t maxSize) {
    std::lock_guard guard(_lock);
    auto it = _open.find(path);
    // A hit keeps the bound given when the path was first opened; maxSize matters only on a miss.
    if (it != _open.end()) return it->second;
    // Opening under the lock keeps two threads from making two objects for one path. A null is not
    // stored, so the next call tries again.
    Ref<VXPersistentCache> cache = VXPersistentCache::makeWithPath_maxSize(path, maxSize);
    if (cache) _open[path] = cache;
    return cache;
}

void VXPersistentCacheManager::purgeFromCache(const std::string& path) {
    // Locals die in reverse order, so declaring this before the guard puts the release after the
    // unlock.
    Ref<VXPersistentCache> dropped;  // let go outside the lock: closing a file may take a moment
    std::lock_guard guard(_lock);
    auto it = _open.find(path);
    if (it == _open.end()) return;
    dropped = std::move(it->second);
    _open.erase(it);
}

void VXPersistentCacheManager::obRegister(OBRegistry& r) {
    r.def<VXPersistentCacheManager, OBObject>("VXPersistentCacheManager")
        .classMethod("sharedInstance", &VXPersistentCacheManager::sharedInstance)
        .exposed("cacheForPath:maxSize:", &VXPersistentCacheManager::cacheForPath_maxSize)
        .exposed("purgeFromCache:", &VXPersistentCacheManager::purgeFromCache);
}
