#pragma once
// The store's tabs from the bag's "tabs" value, kept between launches in the
// caches folder ("FLVKTabBarQuery-9.Folians") so the tab bar can be built before
// the bag loads. A tab set without the library tab is never taken. The cache
// file is read as a keyed archive of tab infos only, at most
// FLVKTabBarQueryMaximumCacheBytes; anything else reads as no cache.

#include "FLVKTabBarInfo.h"

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"

#include <functional>
#include <string>
#include <vector>

class OBOperationQueue;
class OBRegistry;
class VKUITabBarItem;
class VSURLBag;

inline constexpr size_t FLVKTabBarQueryMaximumCacheBytes = 1u << 20;
inline constexpr std::string_view FLVKTabBarQueryCacheVersion = "9";

using FLVKTabBarInfos = std::vector<Ref<FLVKTabBarInfo>>;
using FLVKTabBarItemsCompletion = std::function<void(const FLVKTabBarInfos* infos, OBError* error)>;

class FLVKTabBarQuery : public OBObject {
public:
    static Ref<FLVKTabBarQuery> initWithBag(VSURLBag* bag);

    static std::string itemsCacheURL();
    FLVKTabBarInfos cachedTabBarItemInfos() const { return _cachedTabBarItemInfos; }
    Ref<FLVKTabBarInfo> cachedTabBarInfoWithIdentifier(std::string_view identifier) const;
    VSURLBag* bag() const noexcept { return _bag.get(); }
    void setBag(VSURLBag* bag);
    OBOperationQueue* queue() const noexcept { return _queue.get(); }

    // Loads the bag's tabs; the cache is written first and the completion told after, on the main queue.
    // No bag: the completion at once with none. No "tabs" value: no completion at all.
    void fetchTabBarItems(FLVKTabBarItemsCompletion completion);
    // Keeps the cached tabs the items name, in their order.
    void updateTabBarInfoOrderingWithTabBarItems(const std::vector<Ref<VKUITabBarItem>>& items);
    std::string defaultTabIdentifier() const;

    static void obRegister(OBRegistry&);

private:
    FLVKTabBarQuery();
    void _cacheTabs(FLVKTabBarInfos infos);
    void refreshWithBagValue(const OBValue& tabs, FLVKTabBarItemsCompletion completion);
    static FLVKTabBarInfos readCache();

    FLVKTabBarInfos _cachedTabBarItemInfos;
    Ref<VSURLBag> _bag;
    Ref<OBOperationQueue> _queue;
};
