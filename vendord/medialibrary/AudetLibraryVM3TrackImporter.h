#pragma once
// Turns a list of library items into one track-data import of the media
// library: a keyed archive of {"track_items": [one track dictionary per item]}
// whose keys are the import's property codes, sent to the library's import
// service from the store (source 6). Stateless: made afresh for each import.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string_view>
#include <vector>

class AudetLibraryItem;
class OBRegistry;
class StoreDownload;
class VM3MediaLibrary;
class VSAccount;

// Store metadata the import reads that the downloads' key table does not name.
inline constexpr std::string_view VSDownloadMetadataKeyContentRating = "VSDownloadMetadataKeyContentRating";
inline constexpr std::string_view VSDownloadMetadataKeyShowComposer = "VSDownloadMetadataKeyShowComposer";
inline constexpr std::string_view VSDownloadMetadataKeyWorkName = "VSDownloadMetadataKeyWorkName";
inline constexpr std::string_view VSDownloadMetadataKeyMovementName = "VSDownloadMetadataKeyMovementName";
inline constexpr std::string_view VSDownloadMetadataKeyMovementNumber = "VSDownloadMetadataKeyMovementNumber";
inline constexpr std::string_view VSDownloadMetadataKeyMovementCount = "VSDownloadMetadataKeyMovementCount";
inline constexpr std::string_view VSDownloadMetadataKeyNetworkName = "VSDownloadMetadataKeyNetworkName";
inline constexpr std::string_view VSDownloadMetadataKeyVideoDetails = "VSDownloadMetadataKeyVideoDetails";
inline constexpr std::string_view VSDownloadMetadataKeyLaunchExtrasURL = "VSDownloadMetadataKeyLaunchExtrasURL";

class AudetLibraryVM3TrackImporter : public OBObject {
public:
    static Ref<AudetLibraryVM3TrackImporter> make() { return adopt(new AudetLibraryVM3TrackImporter()); }

    // Imports the items in one import and appends the new tracks' persistent identifiers, one per
    // item. True when the service succeeded with exactly one identifier per item; an empty list
    // succeeds without asking the service.
    bool importLibraryItems_intoLibrary_persistentIDs(const std::vector<Ref<AudetLibraryItem>>& items, VM3MediaLibrary* library,
                                                      std::vector<int64_t>& persistentIDs);
    // The track dictionary of one item.
    OBDictionary _importPropertiesFromLibraryItem_fromAccount_usingLibrary(AudetLibraryItem* item, const VSAccount* account,
                                                                           VM3MediaLibrary* library);
    // "system|label|rank|description" of the metadata's content rating; "" when it has no system or label.
    static std::string _extendedContentRatingStringForLibraryItem(AudetLibraryItem* item);
    // "store_collection_id=…", "store_item_id=…" or a fresh UUID; "" without artwork.
    static std::string _storeArtworkTokenFromLibraryItem_metadata(AudetLibraryItem* item, const StoreDownload* metadata);

    static void obRegister(OBRegistry&);

private:
    AudetLibraryVM3TrackImporter() = default;
};
