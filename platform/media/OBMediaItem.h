#pragma once
// One item (a part of an audiobook, a track) of the media library, as the app
// reads it: its values by property name, its chapters and artwork, and the
// listening state it writes back (bookmark, played, play count).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/media/OBMediaArtworkCatalog.h"
#include "platform/media/OBMediaLibraryStore.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class GFImage;
class OBDate;
class OBError;
class OBURL;

inline constexpr std::string_view OBMediaItemPropertyPersistentID = "persistentID";
inline constexpr std::string_view OBMediaItemPropertyMediaType = "mediaType";
inline constexpr std::string_view OBMediaItemPropertyTitle = "title";
inline constexpr std::string_view OBMediaItemPropertyArtist = "artist";
inline constexpr std::string_view OBMediaItemPropertyAlbumTitle = "albumTitle";
inline constexpr std::string_view OBMediaItemPropertyAlbumArtist = "albumArtist";
inline constexpr std::string_view OBMediaItemPropertyAlbumPersistentID = "albumPersistentID";
inline constexpr std::string_view OBMediaItemPropertyAlbumTrackNumber = "albumTrackNumber";
inline constexpr std::string_view OBMediaItemPropertyAlbumTrackCount = "albumTrackCount";
inline constexpr std::string_view OBMediaItemPropertyPlaybackDuration = "playbackDuration";
inline constexpr std::string_view OBMediaItemPropertyAssetURL = "assetURL";
inline constexpr std::string_view OBMediaItemPropertyBookmarkTime = "bookmarkTime";
inline constexpr std::string_view OBMediaItemPropertyHasBeenPlayed = "hasBeenPlayed";
inline constexpr std::string_view OBMediaItemPropertyPlayCount = "playCount";
inline constexpr std::string_view OBMediaItemPropertyLastPlayedDate = "lastPlayedDate";
inline constexpr std::string_view OBMediaItemPropertyDateAccessed = "dateAccessed";
inline constexpr std::string_view OBMediaItemPropertyStoreItemID = "storeItemID";
inline constexpr std::string_view OBMediaItemPropertyIsLocal = "isLocal";
// And the descriptive ones of OBMediaLibraryStore::detailProperties(): "storeAccountID", "storePlaylistID",
// "sortTitle", "sortArtist", "sortAlbumTitle", "sortAlbumArtist", "genre", "comments", "isExplicit",
// "fileSize", "rating", "releaseDate" and "purchaseDate" (dates), "shortDescription", "longDescription".
inline constexpr std::string_view OBMediaItemPropertyReleaseDate = "releaseDate";
inline constexpr std::string_view OBMediaItemPropertyPurchaseDate = "purchaseDate";

class OBMediaItem : public OBObject {
public:
    static Ref<OBMediaItem> make(OBMediaLibraryStore::Item record);

    // Null for a property the item does not have.
    OBValue valueForProperty(std::string_view property) const;
    int64_t persistentID() const noexcept { return _r.persistentID; }
    int64_t albumPersistentID() const noexcept { return _r.albumPersistentID; }
    const std::string& title() const noexcept { return _r.title; }
    const std::string& albumTitle() const noexcept { return _r.albumTitle; }
    double playbackDuration() const noexcept { return _r.duration; }
    double bookmarkTime() const noexcept { return _r.bookmarkTime; }
    bool hasBeenPlayed() const noexcept { return _r.hasBeenPlayed; }
    int64_t playCount() const noexcept { return _r.playCount; }
    // Seconds since 2001, 0 never.
    double lastPlayedDate() const noexcept { return _r.lastPlayedDate; }
    double dateAccessed() const noexcept { return _r.dateAccessed; }
    // The query's media type.
    uint64_t mediaType() const;
    // A file URL of the part, none when its location leaves the Media folders.
    Ref<OBURL> assetURL() const;

    // Written through to the library at once; false (and the value kept as it was) when the write failed.
    bool setBookmarkTime(double seconds, Ref<OBError>* error = nullptr);
    bool setHasBeenPlayed(bool played, Ref<OBError>* error = nullptr);
    bool setValueForProperty(const OBValue& value, std::string_view property, Ref<OBError>* error = nullptr);
    bool setLastPlayedDate(const OBDate& date, Ref<OBError>* error = nullptr);
    bool setDateAccessed(const OBDate& date, Ref<OBError>* error = nullptr);

    // One more play, played now (the count and the last-played date, in one write).
    bool incrementPlayCountForPlayingToEnd(Ref<OBError>* error = nullptr);
    // A play that stopped at the time counts when it reached the part's last stretch (its last 5 %, at most
    // 10 s); true when it counted and was written.
    static constexpr double PlayedToEndMaximumStretch = 10, PlayedToEndFraction = 0.05;
    bool incrementPlayCountForStopTime(double seconds, Ref<OBError>* error = nullptr);

    std::vector<OBMediaLibraryStore::Chapter> chaptersOfKind(int64_t kind) const;
    // The item's artwork, null when it has none.
    Ref<OBMediaArtworkCatalog> artworkCatalog() const;
    // The artwork of the artwork chapter (kind 2) playing at the time, null when none covers it.
    Ref<OBMediaArtworkCatalog> artworkCatalogForTime(double seconds) const;

    static void obRegister(OBRegistry&);

private:
    explicit OBMediaItem(OBMediaLibraryStore::Item r) : _r(std::move(r)) {}
    const OBDictionary& details() const;
    OBMediaLibraryStore::Item _r;
    mutable std::once_flag _detailsOnce;
    mutable OBDictionary _details;
};
