/*
 * Keeps the entries in a list ordered by use and a map from key to list position, so finding an
 * entry, moving it to the front and removing it need no search through the list. A running total
 * of costs changes together with the entries under one lock. Storing an object or setting the
 * limit ends by evicting from the back of the list until the total fits.
 */
#include "platform/frameworks/vxcommoncore/VXMemoryCache.h"

#include "platform/core/OBRuntime.h"

#include <vector>

OB_REGISTERS(VXMemoryCache);

uint64_t VXMemoryCache::totalCostLimit() const {
    std::lock_guard guard(_lock);
    return _limit;
}

void VXMemoryCache::setTotalCostLimit(uint64_t limit) {
    // Declared before the guard and so destroyed after it: the evicted objects are released once
    // the lock is free.
    std::vector<Ref<OBObject>> evicted;
    std::lock_guard guard(_lock);
    _limit = limit;
    evictPastLimit(evicted);
}

uint64_t VXMemoryCache::totalCost() const {
    std::lock_guard guard(_lock);
    return _total;
}

size_t VXMemoryCache::count() const {
    std::lock_guard guard(_lock);
    return _entries.size();
}

Ref<OBObject> VXMemoryCache::objectForKey(const std::string& key) {
    std::lock_guard guard(_lock);
    auto it = _entries.find(key);
    if (it == _entries.end()) return nullptr;
    // Splicing relinks the node without copying it, so the iterator kept in _entries stays valid.
    _recent.splice(_recent.begin(), _recent, it->second);
    return it->second->object;
}

void VXMemoryCache::setObject_forKey_cost(Ref<OBObject> object, const std::string& key, uint64_t cost) {
    std::vector<Ref<OBObject>> dropped;  // let go outside the lock: an object's end may use the cache
    std::lock_guard guard(_lock);
    if (auto it = _entries.find(key); it != _entries.end()) dropped.push_back(removeEntry(it->second));
    if (!object) return;
    _recent.push_front({key, std::move(object), cost});
    _entries[key] = _recent.begin();
    _total += cost;
    evictPastLimit(dropped);
}

void VXMemoryCache::removeObjectForKey(const std::string& key) { setObject_forKey_cost(nullptr, key, 0); }

void VXMemoryCache::removeAllObjects() {
    std::list<Entry> dropped;
    std::lock_guard guard(_lock);
    dropped.swap(_recent);
    _entries.clear();
    _total = 0;
}

Ref<OBObject> VXMemoryCache::removeEntry(std::list<Entry>::iterator it) {
    Ref<OBObject> object = std::move(it->object);
    _total -= it->cost;
    // Must come before the list erase: the key passed here lives in the node that the next line
    // destroys.
    _entries.erase(it->key);
    _recent.erase(it);
    return object;
}

void VXMemoryCache::evictPastLimit(std::vector<Ref<OBObject>>& evicted) {
    while (_limit && _total > _limit && !_recent.empty()) evicted.push_back(removeEntry(std::prev(_recent.end())));
}

void VXMemoryCache::obRegister(OBRegistry& r) {
    r.def<VXMemoryCache, OBObject>("VXMemoryCache")
        .property("totalCostLimit", &VXMemoryCache::totalCostLimit, &VXMemoryCache::setTotalCostLimit)
        .exposed("objectForKey:", &VXMemoryCache::objectForKey)
        .exposed("setObject:forKey:cost:", &VXMemoryCache::setObject_forKey_cost)
        .exposed("removeAllObjects", &VXMemoryCache::removeAllObjects);
}
