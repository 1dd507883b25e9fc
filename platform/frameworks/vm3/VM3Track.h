#pragma once
// A track of the media library: an item row with its store (item_store) and stats (item_stats) rows.
// The property names and their columns are in README.md.

#include "VM3Entity.h"

#include "platform/core/OBData.h"

#include <string_view>
#include <vector>

class OBURLAsset;

#define VM3_TRACK_PROPERTY(name) inline constexpr std::string_view name = #name
VM3_TRACK_PROPERTY(VM3TrackPropertyMediaType);
VM3_TRACK_PROPERTY(VM3TrackPropertyTitle);
VM3_TRACK_PROPERTY(VM3TrackPropertyArtist);
VM3_TRACK_PROPERTY(VM3TrackPropertyGenre);
VM3_TRACK_PROPERTY(VM3TrackPropertyTrackNumber);
VM3_TRACK_PROPERTY(VM3TrackPropertyTrackCount);
VM3_TRACK_PROPERTY(VM3TrackPropertyDuration);
VM3_TRACK_PROPERTY(VM3TrackPropertyIsExplicit);
VM3_TRACK_PROPERTY(VM3TrackPropertyContentRating);
VM3_TRACK_PROPERTY(VM3TrackPropertyShortDescription);
VM3_TRACK_PROPERTY(VM3TrackPropertyLongDescription);
VM3_TRACK_PROPERTY(VM3TrackPropertyPurchaseDate);
VM3_TRACK_PROPERTY(VM3TrackPropertyReleaseDate);
VM3_TRACK_PROPERTY(VM3TrackPropertyStoreAccountID);
VM3_TRACK_PROPERTY(VM3TrackPropertyFileSize);
VM3_TRACK_PROPERTY(VM3TrackPropertyAlbumPersistentID);
VM3_TRACK_PROPERTY(VM3TrackPropertyBaseLocationID);
VM3_TRACK_PROPERTY(VM3TrackPropertyLocationFileName);
VM3_TRACK_PROPERTY(VM3TrackPropertyProtectionType);
VM3_TRACK_PROPERTY(VM3TrackPropertyArtworkToken);
VM3_TRACK_PROPERTY(VM3TrackPropertyStoreItemID);
VM3_TRACK_PROPERTY(VM3TrackPropertySubscriptionStoreItemID);
VM3_TRACK_PROPERTY(VM3TrackPropertyStorePlaylistID);
VM3_TRACK_PROPERTY(VM3TrackPropertyStoreTalevoID);
VM3_TRACK_PROPERTY(VM3TrackPropertyStoreIsSubscription);
VM3_TRACK_PROPERTY(VM3TrackPropertyPurchaseHistoryID);
VM3_TRACK_PROPERTY(VM3TrackPropertyStoreFamilyAccountID);
VM3_TRACK_PROPERTY(VM3TrackPropertyIsOTAPurchased);
VM3_TRACK_PROPERTY(VM3TrackPropertyDownloadIdentifier);
VM3_TRACK_PROPERTY(VM3TrackPropertyNeedsRestore);
VM3_TRACK_PROPERTY(VM3TrackPropertyLikedState);
#undef VM3_TRACK_PROPERTY

// Chapter dictionaries of an import: "title", "startTime" and "duration" in seconds.
inline constexpr std::string_view VM3ImportChapterTitleKey = "title";
inline constexpr std::string_view VM3ImportChapterStartTimeKey = "startTime";
inline constexpr std::string_view VM3ImportChapterDurationKey = "duration";

class VM3Track : public VM3Entity {
public:
    // The largest artwork kept (PNG or JPEG only).
    static constexpr size_t MaximumArtworkBytes = size_t(16) << 20;

    static Ref<VM3Track> newWithPersistentID_inLibrary(int64_t persistentID, Ref<VM3MediaLibrary> library);
    static Ref<VM3Track> initWithPersistentID_inLibrary(int64_t persistentID, Ref<VM3MediaLibrary> library) {
        return newWithPersistentID_inLibrary(persistentID, std::move(library));
    }
    static Ref<VM3Track> anyInLibrary_predicate(Ref<VM3MediaLibrary> library, const VM3ComparisonPredicate* predicate);
    static std::vector<Ref<VM3Track>> allInLibrary_predicate(Ref<VM3MediaLibrary> library, const VM3ComparisonPredicate* predicate);
    static bool isTrackProperty(std::string_view property);

    // Keeps the bytes in the library's artwork and makes them the track's.
    bool populateArtworkCacheWithArtworkData(const OBData& artwork);
    // Makes the file (a host path under the device root's Media folders, no "..", no links, a regular
    // file) the track's location, with its size and protection type (1 or 2, else 0).
    bool populateLocationPropertiesWithPath_protectionType(const std::string& path, int64_t protectionType);

    // The title chapters of a loaded asset, as import chapter dictionaries.
    static OBArray importChaptersByParsingAsset(OBURLAsset* asset);
    // The chapters as an import's chapter data (a property list naming the track).
    static OBData flattenedChapterDataWithImportChapters_library_trackPersistentID(const OBArray& chapters,
                                                                                  VM3MediaLibrary* library,
                                                                                  int64_t trackPersistentID);

    static const VM3EntityTables& entityTables();
    static void obRegister(OBRegistry&);

private:
    using VM3Entity::VM3Entity;
    friend class VM3Entity;
    const VM3EntityTables& tables() const override { return entityTables(); }
    bool removeRows(VM3DatabaseConnection* writer) override;
};
