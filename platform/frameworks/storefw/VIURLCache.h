#pragma once
// The store framework's persistent URL cache: HTTP responses (status, header
// fields and a body) kept by request URL under a persistent identifier in the
// program's caches folder, so a later run can tell from a response's freshness
// whether to load again. Bounded in memory and on disk; past a bound the
// oldest entries go. The memory part reaches the disk when it is saved.

#include "platform/core/OBData.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

class OBHTTPURLResponse;
class OBRegistry;

class VIURLCache : public OBObject {
public:
    struct CachedResponse {
        Ref<OBHTTPURLResponse> response;
        OBData data;
        // When the response came.
        OBDate date;
        // When it stops being fresh: "Cache-Control" max-age (none for no-cache or no-store), else
        // "Expires"; without either it is stale at once.
        OBDate calculatedExpiration() const;
    };

    // Null for an identifier that is not a plain file name.
    static Ref<VIURLCache> initWithPersistentIdentifier_memoryCapacity_diskCapacity(std::string identifier, uint64_t memoryCapacity,
                                                                                   uint64_t diskCapacity);

    std::optional<CachedResponse> cachedResponseForURL(const std::string& url);
    void storeCachedResponse_forURL(CachedResponse cached, const std::string& url);
    void removeCachedResponseForURL(const std::string& url);
    // Writes the entries to disk in one replacement, within the disk capacity.
    bool saveMemoryCacheToDisk();

    std::string diskPath() const { return _path; }
    static void obRegister(OBRegistry&);

private:
    VIURLCache(std::string path, uint64_t memoryCapacity, uint64_t diskCapacity)
        : _path(std::move(path)), _memoryCapacity(memoryCapacity), _diskCapacity(diskCapacity) {}
    void loadLocked();
    void trimLocked(uint64_t capacity);
    static uint64_t costOf(const CachedResponse& cached, const std::string& url);

    const std::string _path;
    const uint64_t _memoryCapacity;
    const uint64_t _diskCapacity;
    std::mutex _lock;
    bool _loaded = false;
    std::map<std::string, CachedResponse> _entries;
};
