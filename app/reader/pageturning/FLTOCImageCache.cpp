/*
 * Keeps images by key within a byte limit and drops the least recently used first. A list holds
 * the items in order of use and a map leads from each key to its list node; both change together
 * with the running cost, which stays the sum of the listed items' costs.
 */
#include "FLTOCImageCache.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"

OB_REGISTERS(FLTOCImageCache);

FLTOCImageCache* FLTOCImageCache::sharedCache() {
    static const Ref<FLTOCImageCache> shared = make();
    return shared.get();
}

// Four bytes a pixel: 100 by 50 costs 20000. No image or no bitmap costs 0.
uint64_t FLTOCImageCache::costOfImage(const UXImage* image) {
    const GFImage* bitmap = image ? image->gfImage().get() : nullptr;
    return bitmap ? uint64_t(bitmap->width()) * bitmap->height() * 4 : 0;
}

Ref<UXImage> FLTOCImageCache::objectForKey(const std::string& key) {
    auto it = _byKey.find(key);
    if (it == _byKey.end()) return nullptr;
    // Moves the node to the front without copying it, so the iterator in the map stays valid.
    _items.splice(_items.begin(), _items, it->second);
    return it->second->image;
}

void FLTOCImageCache::setObject_forKey(UXImage* image, const std::string& key) {
    // Goes first so that a replaced image is not counted twice; a null or too dear image thus
    // still clears the key.
    removeObjectForKey(key);
    const uint64_t cost = costOfImage(image);
    if (!image || cost > _limit) return;
    _items.push_front({key, Ref(image), cost});
    _byKey[key] = _items.begin();
    _cost += cost;
    evictToLimit();
}

void FLTOCImageCache::removeObjectForKey(const std::string& key) {
    auto it = _byKey.find(key);
    if (it == _byKey.end()) return;
    _cost -= it->second->cost;
    _items.erase(it->second);
    _byKey.erase(it);
}

void FLTOCImageCache::removeAllObjects() {
    _items.clear();
    _byKey.clear();
    _cost = 0;
}

void FLTOCImageCache::setTotalCostLimit(uint64_t bytes) {
    _limit = bytes;
    evictToLimit();
}

void FLTOCImageCache::evictToLimit() {
    while (_cost > _limit && !_items.empty()) {
        _cost -= _items.back().cost;
        // Before pop_back, which destroys the key read here.
        _byKey.erase(_items.back().key);
        _items.pop_back();
    }
}

void FLTOCImageCache::obRegister(OBRegistry& r) {
    using C = FLTOCImageCache;
    r.def<C, OBObject>("FLTOCImageCache")
        .exposed("objectForKey:", &C::objectForKey)
        .exposed("setObject:forKey:", &C::setObject_forKey)
        .exposed("removeObjectForKey:", &C::removeObjectForKey)
        .exposed("removeAllObjects", &C::removeAllObjects)
        .property("totalCostLimit", &C::totalCostLimit, &C::setTotalCostLimit);
}
