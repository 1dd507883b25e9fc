#pragma once
// Objects in memory by key, each with a cost. When the total cost passes the
// limit, the entries used longest ago go first (an entry costing more than the
// limit on its own is not kept). A limit of 0 keeps everything. Safe to use
// from any thread.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class OBRegistry;

class VXMemoryCache : public OBObject {
public:
    static Ref<VXMemoryCache> make() { return adopt(new VXMemoryCache()); }

    uint64_t totalCostLimit() const;
    void setTotalCostLimit(uint64_t limit);
    uint64_t totalCost() const;
    size_t count() const;

    Ref<OBObject> objectForKey(const std::string& key);
    // A null object removes the key's entry.
    void setObject_forKey_cost(Ref<OBObject> object, const std::string& key, uint64_t cost);
    void setObject_forKey(Ref<OBObject> object, const std::string& key) { setObject_forKey_cost(std::move(object), key, 0); }
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();

    static void obRegister(OBRegistry&);

private:
    struct Entry {
        std::string key;
        Ref<OBObject> object;
        uint64_t cost;
    };
    VXMemoryCache() = default;
    // Both with _lock held; they hand back what they drop, to be let go after the lock.
    Ref<OBObject> removeEntry(std::list<Entry>::iterator it);
    void evictPastLimit(std::vector<Ref<OBObject>>& evicted);

    mutable std::mutex _lock;
    uint64_t _limit = 0;
    uint64_t _total = 0;
    std::list<Entry> _recent;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> _entries;
};
