#pragma once
// One purchase to ask the store to restore: the download's own properties
// (kind, store identifiers, buyer) and those of its media asset, the test of
// whether the store restores it at all, and the dictionary the restore
// request sends for it.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class OBRegistry;

// The keys of an item's dictionary in a restore request.
inline constexpr std::string_view VSRestoreItemKeyItemIdentifier = "item-id";
inline constexpr std::string_view VSRestoreItemKeyKind = "kind";
inline constexpr std::string_view VSRestoreItemKeyBundleIdentifier = "bundle-id";
inline constexpr std::string_view VSRestoreItemKeyAccountIdentifier = "dsid";
inline constexpr std::string_view VSRestoreItemKeyPurchaserAccountIdentifier = "purchaser-dsid";
inline constexpr std::string_view VSRestoreItemKeyStoreFront = "storefront";
inline constexpr std::string_view VSRestoreItemKeyCollectionIdentifier = "collection-id";
inline constexpr std::string_view VSRestoreItemKeySoftwareVersionIdentifier = "version-id";
inline constexpr std::string_view VSRestoreItemKeyTalevoIdentifier = "talevo-id";
inline constexpr std::string_view VSRestoreItemKeyPodcastEpisodeGUID = "podcast-episode-guid";
inline constexpr std::string_view VSRestoreItemKeyMatchStatus = "match-status";
inline constexpr std::string_view VSRestoreItemKeyFlavor = "flavor";
inline constexpr std::string_view VSRestoreItemKeyVideoDimensions = "video-dimensions";
// The purchaser of a family purchase restored through the signed-in account (not a row column).
inline constexpr std::string_view VSDownloadPropertyStoreOriginalPurchaserAccountIdentifier = "VSDownloadPropertyStoreOriginalPurchaserAccountIdentifier";

class VSRestoreContentItem : public OBObject {
public:
    static Ref<VSRestoreContentItem> make() { return adopt(new VSRestoreContentItem()); }

    // A null value removes the property.
    void setValue_forDownloadProperty(const OBValue& value, std::string_view property);
    OBValue valueForDownloadProperty(std::string_view property) const;
    void setValue_forAssetProperty(const OBValue& value, std::string_view property);
    OBValue valueForAssetProperty(std::string_view property) const;

    std::string downloadKind() const;
    std::string bundleIdentifier() const;
    // 0 when the row names none.
    uint64_t storeItemIdentifier() const;
    std::string storeFrontID() const;
    std::optional<int64_t> storeAccountID() const;
    void setStoreAccountID(std::optional<int64_t> accountID);
    std::string storeAccountOrivaneID() const;
    void setStoreAccountOrivaneID(std::string name);
    std::optional<int64_t> storeOriginalPurchaserAccountID() const;
    void setStoreOriginalPurchaserAccountID(std::optional<int64_t> accountID);
    std::string podcastEpisodeGUID() const;
    // None when the row has no match status.
    std::optional<int64_t> cloudMatchStatus() const;

    // Whether the store restores this item: a known kind and a store item (a podcast episode may name
    // only its GUID); an application needs its bundle identifier. No: the reason.
    bool isEligibleForRestore(Ref<OBError>* outError) const;
    // The item's dictionary for the request; null when it names no store item.
    virtual OBValue copyRestoreDictionary() const;

    std::string description() const override;
    static void obRegister(OBRegistry&);

protected:
    VSRestoreContentItem() = default;

private:
    mutable std::mutex _lock;
    OBDictionary _downloadProperties;
    OBDictionary _assetProperties;
};
