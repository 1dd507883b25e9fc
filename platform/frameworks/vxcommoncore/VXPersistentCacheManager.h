#pragma once
// The process's open persistent cache files, one object per path. Callers open
// a file for each access and purge it after; purging only drops the manager's
// reference, so a file stays open while anyone still holds its cache object, and
// a purge by one thread never closes a cache another thread is using.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class OBRegistry;
class VXPersistentCache;

class VXPersistentCacheManager : public OBObject {
public:
    static VXPersistentCacheManager* sharedInstance();

    // The cache object of the file, opening or making it; null when it cannot be made.
    Ref<VXPersistentCache> cacheForPath_maxSize(const std::string& path, uint64_t maxSize);
    // "purgeFromCache:"
    void purgeFromCache(const std::string& path);

    static void obRegister(OBRegistry&);

private:
    VXPersistentCacheManager() = default;
    std::mutex _lock;
    std::map<std::string, Ref<VXPersistentCache>> _open;
};
