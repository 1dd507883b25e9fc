#pragma once
// A URL bag: the store's dictionary of URLs and settings for one storefront.
// Its "bag-expiry" (seconds) sets when it goes stale, "storefront" names the
// storefront and "availableStorefrontItemKinds" lists the kinds sold there.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

class OBRegistry;

class VSNetworkConstraints;

inline constexpr std::string_view VIURLBagNetworkConstraintsKey = "download-network-constraints";

class VIURLBag : public OBObject {
public:
    // Loaded now (on the dispatch clock).
    static Ref<VIURLBag> makeWithDictionary(OBDictionary dictionary);

    const OBDictionary& URLBagDictionary() const noexcept { return _dictionary; }
    // Seconds since the reference date after which the bag is stale.
    double invalidationTime() const noexcept { return _invalidationTime; }
    bool isExpired() const;
    std::string storeFrontIdentifier() const { return _dictionary["storefront"].stringValue(); }
    // Null when the bag names none.
    OBValue availableStorefrontItemKinds() const;
    OBValue valueForKey(std::string_view key) const { return _dictionary[key]; }
    // The address under the key when it is a web address (http or https with a host); null otherwise.
    Ref<OBURL> urlForKey(std::string_view key) const;
    // The size limits the store sets per network type for downloads of a kind, under
    // VIURLBagNetworkConstraintsKey ({kind: {"2G": bytes, …, "WiFi": bytes}}); none when it sets none.
    Ref<VSNetworkConstraints> networkConstraintsForDownloadKind(std::string_view kind) const;

    static void obRegister(OBRegistry&);

private:
    VIURLBag(OBDictionary dictionary, double invalidationTime)
        : _dictionary(std::move(dictionary)), _invalidationTime(invalidationTime) {}
    OBDictionary _dictionary;
    double _invalidationTime;
};
