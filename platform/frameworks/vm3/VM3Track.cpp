/*
 * Maps track properties to the columns of three tables and adds the operations peculiar to tracks:
 * artwork, file location, chapters and row removal. Lookups and property writes go through the
 * templates and setters of VM3Entity, which learn the tables from entityTables. Artwork and
 * location each check their input first, let the store keep the bytes or the folder, and then
 * write the resulting token or number as ordinary properties. The chapter functions are static and
 * touch no row.
 */
#include "VM3Track.h"

#include "VM3ComparisonPredicate.h"
#include "VM3DatabaseConnection.h"
#include "VM3Functions.h"
#include "VM3MediaLibrary.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/media/OBMediaLibraryStore.h"
#include "platform/media/OBURLAsset.h"

#include <filesystem>
#include <limits>

OB_REGISTERS(VM3Track);

// The map is built on the first call and kept for the life of the process, so references to it
// stay valid. Each entry ties a property to its table, column and value type, and a name without
// an entry is not a track property. The download identifier is the one text column that may be
// null; a new property needs its entry here as well as its name in the header.
const VM3EntityTables& VM3Track::entityTables() {
    using C = VM3PropertyColumn;
    static const auto* tables = new VM3EntityTables{
        "item",
        {"item_store", "item_stats"},
        OBMediaLibraryEntityItem,
        "SELECT media_type FROM item WHERE persistent_id = ?",
        {
            {VM3TrackPropertyMediaType, "item", "media_type", C::Integer},
            {VM3TrackPropertyTitle, "item", "title", C::Text},
            {VM3TrackPropertyArtist, "item", "artist", C::Text},
            {VM3TrackPropertyGenre, "item", "genre", C::Text},
            {VM3TrackPropertyTrackNumber, "item", "track_number", C::Integer},
            {VM3TrackPropertyTrackCount, "item", "track_count", C::Integer},
            {VM3TrackPropertyDuration, "item", "duration", C::Real},
            {VM3TrackPropertyIsExplicit, "item", "is_explicit", C::Boolean},
            {VM3TrackPropertyContentRating, "item", "rating", C::Integer},
            {VM3TrackPropertyShortDescription, "item", "short_description", C::Text},
            {VM3TrackPropertyLongDescription, "item", "long_description", C::Text},
            {VM3TrackPropertyPurchaseDate, "item", "purchase_date", C::Real},
            {VM3TrackPropertyReleaseDate, "item", "release_date", C::Real},
            {VM3TrackPropertyStoreAccountID, "item", "store_account_id", C::Integer},
            {VM3TrackPropertyFileSize, "item", "file_size", C::Integer},
            {VM3TrackPropertyAlbumPersistentID, "item", "album_pid", C::Integer},
            {VM3TrackPropertyBaseLocationID, "item", "base_location_id", C::Integer},
            {VM3TrackPropertyLocationFileName, "item", "location", C::Text},
            {VM3TrackPropertyProtectionType, "item", "protection_type", C::Integer},
            {VM3TrackPropertyArtworkToken, "item", "artwork_token", C::Text},
            {VM3TrackPropertyStoreItemID, "item_store", "store_item_id", C::Integer},
            {VM3TrackPropertySubscriptionStoreItemID, "item_store", "subscription_store_item_id", C::Integer},
            {VM3TrackPropertyStorePlaylistID, "item_store", "store_playlist_id", C::Integer},
            {VM3TrackPropertyStoreTalevoID, "item_store", "store_talevo_id", C::Integer},
            {VM3TrackPropertyStoreIsSubscription, "item_store", "is_subscription", C::Boolean},
            {VM3TrackPropertyPurchaseHistoryID, "item_store", "purchase_history_id", C::Integer},
            {VM3TrackPropertyStoreFamilyAccountID, "item_store", "store_family_account_id", C::Integer},
            {VM3TrackPropertyIsOTAPurchased, "item_store", "is_ota_purchased", C::Boolean},
            {VM3TrackPropertyDownloadIdentifier, "item_store", "download_identifier", C::NullableText},
            {VM3TrackPropertyNeedsRestore, "item_store", "needs_restore", C::Boolean},
            {VM3TrackPropertyLikedState, "item_stats", "liked_state", C::Integer},
            {VM3EntityPropertyKeepLocal, "item_stats", "keep_local", C::Integer},
        },
    };
    return *tables;
}

// An object says nothing about whether its row exists: one made for an unused identifier is still
// returned, and its setters then answer false.
Ref<VM3Track> VM3Track::newWithPersistentID_inLibrary(int64_t persistentID, Ref<VM3MediaLibrary> library) {
    return entity<VM3Track>(persistentID, std::move(library));
}

Ref<VM3Track> VM3Track::anyInLibrary_predicate(Ref<VM3MediaLibrary> library, const VM3ComparisonPredicate* predicate) {
    return firstMatching<VM3Track>(library, predicate);
}

// Passes the largest int64_t as the limit, so in practice the predicate alone decides how many
// tracks come back.
std::vector<Ref<VM3Track>> VM3Track::allInLibrary_predicate(Ref<VM3MediaLibrary> library, const VM3ComparisonPredicate* predicate) {
    return entitiesMatching<VM3Track>(library, predicate, std::numeric_limits<int64_t>::max());
}

// Matches the full property name, such as "VM3TrackPropertyTitle"; the bare column name "title" is
// not a property.
bool VM3Track::isTrackProperty(std::string_view property) { return entityTables().column(property) != nullptr; }

// Hands the identifier to the store's removeItems rather than running statements on the connection
// it is given.
bool VM3Track::removeRows(VM3DatabaseConnection*) { return _library->store()->removeItems({_persistentID}, nullptr); }

// Tells the format from the leading bytes alone, so the rest of the image is not examined, and
// empty data matches neither signature.
bool VM3Track::populateArtworkCacheWithArtworkData(const OBData& artwork) {
    const std::string_view bytes = artwork.view();
    const bool png = bytes.starts_with("\x89PNG\r\n\x1a\n");
    const bool jpeg = bytes.starts_with("\xFF\xD8\xFF");
    // All checks come before the store is asked to keep anything, so refused bytes or a track
    // without a row leave no artwork behind. The limit is inclusive: exactly 16777216 bytes still
    // pass.
    if ((!png && !jpeg) || bytes.size() > MaximumArtworkBytes || !existsInLibrary()) return false;
    const std::string token = _library->store()->storeArtwork(std::string(bytes), png ? "png" : "jpg", nullptr);
    // An empty token means the store kept nothing; the property is then left as it was.
    return !token.empty() && setValue_forProperty(OBValue(token), VM3TrackPropertyArtworkToken);
}

bool VM3Track::populateLocationPropertiesWithPath_protectionType(const std::string& path, int64_t protectionType) {
    // Turns the host path into the path as the device sees it. An empty result means the path is
    // refused, and nothing has been written yet.
    const std::string device = VM3MediaFileDevicePath(path);
    if (device.empty()) return false;
    const std::filesystem::path file(device);
    std::error_code ec;
    // The size is read through the host path, since the device path does not name the file on the
    // host. The error_code overload reports failure without throwing, and a failed read is stored
    // as size 0.
    const auto size = std::filesystem::file_size(path, ec);
    // Looking up the folder's number and writing the properties share one transaction, and the
    // block's answer tells it whether the work succeeded.
    return _library->performDatabaseTransactionWithBlock([&](VM3DatabaseConnection*) {
        // The location is kept in two parts: for a file Purchases/downloading.m4a, the folder
        // becomes a base location number and "downloading.m4a" the file name. A number of 0 means
        // there is no base location for the folder.
        const int64_t base = _library->store()->baseLocationID(file.parent_path().string());
        if (base == 0) return false;
        const std::string_view properties[] = {VM3TrackPropertyBaseLocationID, VM3TrackPropertyLocationFileName,
                                               VM3TrackPropertyFileSize, VM3TrackPropertyProtectionType};
        // Values pair with properties by position, so both arrays must keep the same order and the
        // count of 4 must match them. A protection type of 2 is stored as 2, while 7 becomes 0.
        const OBValue values[] = {OBValue(base), OBValue(file.filename().string()), OBValue(int64_t(ec ? 0 : size)),
                                  OBValue(protectionType == 1 || protectionType == 2 ? protectionType : int64_t(0))};
        return setValues_forProperties_count(values, properties, 4);
    });
}

// A null asset and an asset without chapters both give an empty array.
OBArray VM3Track::importChaptersByParsingAsset(OBURLAsset* asset) {
    OBArray chapters;
    if (!asset) return chapters;
    for (const auto& c : asset->chapters())
        chapters.push_back(OBValue::dictionary({{std::string(VM3ImportChapterTitleKey), c.title},
                                                {std::string(VM3ImportChapterStartTimeKey), c.start},
                                                {std::string(VM3ImportChapterDurationKey), c.duration}}));
    return chapters;
}

OBData VM3Track::flattenedChapterDataWithImportChapters_library_trackPersistentID(const OBArray& chapters, VM3MediaLibrary*,
                                                                                 int64_t trackPersistentID) {
    const OBValue plist = OBValue::dictionary({{"track", trackPersistentID}, {"chapters", chapters}});
    // No error object is asked for, so a list that cannot be serialized shows up only as empty
    // data.
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(plist, OBPropertyListBinaryFormat_v1_0, 0, nullptr)
        .value_or(OBData());
}

// Registered with a null factory; a track is made from an identifier and a library through
// newWithPersistentID_inLibrary.
void VM3Track::obRegister(OBRegistry& r) {
    r.def<VM3Track, VM3Entity>("VM3Track").factory(nullptr);
}
