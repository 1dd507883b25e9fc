#pragma once
// The process-wide cache of the contents' rendered chapter titles, by key. It
// holds at most 32 MiB of pixels: the titles used longest ago go first.

#include "platform/ui/UXImage.h"

#include <list>
#include <string>
#include <unordered_map>

class FLTOCImageCache : public OBObject {
public:
    static constexpr uint64_t defaultTotalCostLimit = uint64_t(32) << 20;

    static FLTOCImageCache* sharedCache();
    static Ref<FLTOCImageCache> make() { return adopt(new FLTOCImageCache()); }

    Ref<UXImage> objectForKey(const std::string& key);
    // An image is its pixels' bytes; one dearer than the whole limit is not kept.
    void setObject_forKey(UXImage* image, const std::string& key);
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();

    uint64_t totalCostLimit() const noexcept { return _limit; }
    void setTotalCostLimit(uint64_t bytes);
    uint64_t totalCost() const noexcept { return _cost; }
    size_t count() const noexcept { return _items.size(); }
    static uint64_t costOfImage(const UXImage* image);

    static void obRegister(OBRegistry&);

private:
    FLTOCImageCache() = default;
    struct Item {
        std::string key;
        Ref<UXImage> image;
        uint64_t cost;
    };
    void evictToLimit();

    std::list<Item> _items;  // the most recently used first
    std::unordered_map<std::string, std::list<Item>::iterator> _byKey;
    uint64_t _limit = defaultTotalCostLimit, _cost = 0;
};
