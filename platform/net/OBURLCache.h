#pragma once
// The process's cache of URL responses. Only its memory part exists here: it
// holds responses up to its memory capacity, the oldest going first, and a
// memory warning empties it (`purgeMemoryCache`). Nothing is kept on disk.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/net/OBURLResponse.h"

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>

class OBRegistry;
class OBURLRequest;

class OBURLCache : public OBObject {
public:
    struct CachedResponse {
        Ref<OBURLResponse> response;
        OBData data;
    };

    static constexpr uint64_t sharedMemoryCapacity = 4 * 1024 * 1024;
    static OBURLCache* sharedURLCache();
    static Ref<OBURLCache> makeWithMemoryCapacity(uint64_t memoryCapacity);

    uint64_t memoryCapacity() const;
    // A smaller capacity lets go of the oldest responses at once.
    void setMemoryCapacity(uint64_t capacity);
    // Bytes of body held in memory.
    uint64_t currentMemoryUsage() const;

    // Replaces what the request's URL had; a body larger than the capacity is not kept.
    void storeCachedResponse_forRequest(CachedResponse cached, const OBURLRequest* request);
    std::optional<CachedResponse> cachedResponseForRequest(const OBURLRequest* request) const;
    void purgeMemoryCache();

    static void obRegister(OBRegistry&);

private:
    explicit OBURLCache(uint64_t capacity) : _memoryCapacity(capacity) {}
    void removeLocked(const std::string& key);
    void trimLocked();

    mutable std::mutex _lock;
    uint64_t _memoryCapacity;
    uint64_t _memoryUsage = 0;
    std::list<std::string> _order;  // oldest first
    struct Entry {
        CachedResponse cached;
        std::list<std::string>::iterator position;
    };
    std::map<std::string, Entry> _entries;
};
