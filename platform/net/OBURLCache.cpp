#include "platform/net/OBURLCache.h"

#include "platform/core/OBRuntime.h"
#include "platform/net/OBURLRequest.h"

OB_REGISTERS(OBURLCache);

namespace {

std::string keyOf(const OBURLRequest* request) {
    return request && request->URL() ? request->URL()->absoluteString() : std::string();
}

}  // namespace

OBURLCache* OBURLCache::sharedURLCache() {
    static OBURLCache* cache = makeWithMemoryCapacity(sharedMemoryCapacity).leak();
    return cache;
}

Ref<OBURLCache> OBURLCache::makeWithMemoryCapacity(uint64_t memoryCapacity) { return adopt(new OBURLCache(memoryCapacity)); }

uint64_t OBURLCache::memoryCapacity() const {
    std::lock_guard lock(_lock);
    return _memoryCapacity;
}

void OBURLCache::setMemoryCapacity(uint64_t capacity) {
    std::lock_guard lock(_lock);
    _memoryCapacity = capacity;
    trimLocked();
}

uint64_t OBURLCache::currentMemoryUsage() const {
    std::lock_guard lock(_lock);
    return _memoryUsage;
}

void OBURLCache::storeCachedResponse_forRequest(CachedResponse cached, const OBURLRequest* request) {
    std::string key = keyOf(request);
    if (key.empty()) return;
    std::lock_guard lock(_lock);
    removeLocked(key);
    if (cached.data.length() > _memoryCapacity) return;
    _memoryUsage += cached.data.length();
    _order.push_back(key);
    _entries[key] = Entry{std::move(cached), std::prev(_order.end())};
    trimLocked();
}

std::optional<OBURLCache::CachedResponse> OBURLCache::cachedResponseForRequest(const OBURLRequest* request) const {
    std::lock_guard lock(_lock);
    auto it = _entries.find(keyOf(request));
    if (it == _entries.end()) return std::nullopt;
    return it->second.cached;
}

void OBURLCache::purgeMemoryCache() {
    std::lock_guard lock(_lock);
    _entries.clear();
    _order.clear();
    _memoryUsage = 0;
}

void OBURLCache::removeLocked(const std::string& key) {
    auto it = _entries.find(key);
    if (it == _entries.end()) return;
    _memoryUsage -= it->second.cached.data.length();
    _order.erase(it->second.position);
    _entries.erase(it);
}

void OBURLCache::trimLocked() {
    while (_memoryUsage > _memoryCapacity && !_order.empty()) removeLocked(_order.front());
}

void OBURLCache::obRegister(OBRegistry& r) {
    r.def<OBURLCache, OBObject>("OBURLCache")
        .classMethod("sharedURLCache", &OBURLCache::sharedURLCache)
        .exposed("purgeMemoryCache", &OBURLCache::purgeMemoryCache);
}
