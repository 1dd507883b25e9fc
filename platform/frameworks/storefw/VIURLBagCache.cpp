/*
 * Keeps bags in a map under the context's cache key, with a mutex around each access to the map. A
 * lookup drops the bag it finds expired, so one nobody asks for stays until it is replaced or
 * invalidated.
 */
#include "platform/frameworks/storefw/VIURLBagCache.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"

OB_REGISTERS(VIURLBagCache);

VIURLBagCache* VIURLBagCache::sharedCache() {
    // The leaked reference keeps the cache alive for the whole process, so the raw pointer stays
    // valid.
    static VIURLBagCache* cache = adopt(new VIURLBagCache()).leak();
    return cache;
}

Ref<VIURLBag> VIURLBagCache::URLBagForContext(const VSURLBagContext* context) {
    if (!context) return nullptr;
    std::lock_guard lock(_lock);
    auto it = _bags.find(context->cacheKey());
    if (it == _bags.end()) return nullptr;
    if (it->second->isExpired()) {
        _bags.erase(it);
        return nullptr;
    }
    return it->second;
}

void VIURLBagCache::setURLBag_forContext(VIURLBag* bag, const VSURLBagContext* context) {
    if (!context) return;
    std::lock_guard lock(_lock);
    if (bag) _bags[context->cacheKey()] = Ref<VIURLBag>(bag);
    else _bags.erase(context->cacheKey());
}

// Must not take the lock here: the setter takes it, and std::mutex is not recursive.
void VIURLBagCache::invalidateURLBagForContext(const VSURLBagContext* context) { setURLBag_forContext(nullptr, context); }

void VIURLBagCache::invalidateAllURLBags() {
    std::lock_guard lock(_lock);
    _bags.clear();
}

void VIURLBagCache::obRegister(OBRegistry& r) { r.def<VIURLBagCache, OBObject>("VIURLBagCache"); }
