/*
 * Presents one record of the media library as an object whose values can be read and written by
 * property name. Reads come from the record held in _r, and from a second dictionary of details
 * fetched from the store when first needed. Writes go to the store first and reach _r only once it
 * has accepted them, so a failed write leaves the object as it was. The store is looked up anew
 * for each operation, and its absence gives empty results or false rather than a crash.
 */
#include "OBMediaItem.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/media/OBMediaLibrary.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

OB_REGISTERS(OBMediaItem);

Ref<OBMediaItem> OBMediaItem::make(OBMediaLibraryStore::Item record) { return adopt(new OBMediaItem(std::move(record))); }

// Read once, on the first question for one of them: lists of items seldom need them.
const OBDictionary& OBMediaItem::details() const {
    // call_once lets several threads ask at the same time and still read the store once. The
    // outcome is kept for the item's life, even the empty one left when there was no store.
    std::call_once(_detailsOnce, [this] {
        Ref<OBMediaLibraryStore> store = OBMediaLibrary::defaultMediaLibrary()->store();
        if (store) _details = store->itemDetails(_r.persistentID);
    });
    return _details;
}

// The record keeps the type as it was imported, which differs from the values queries use, so
// callers get the converted one.
uint64_t OBMediaItem::mediaType() const { return OBMediaLibraryStore::queryMediaTypeForImportedType(_r.mediaType); }

Ref<OBURL> OBMediaItem::assetURL() const {
    Ref<OBMediaLibraryStore> store = OBMediaLibrary::defaultMediaLibrary()->store();
    const std::string path = store ? store->hostPathForItem(_r) : std::string();
    return path.empty() ? nullptr : OBURL::fileURLWithPath(path);
}

OBValue OBMediaItem::valueForProperty(std::string_view p) const {
    if (p == OBMediaItemPropertyPersistentID) return OBValue(uint64_t(_r.persistentID));
    if (p == OBMediaItemPropertyMediaType) return OBValue(mediaType());
    if (p == OBMediaItemPropertyTitle) return OBValue(_r.title);
    if (p == OBMediaItemPropertyArtist) return OBValue(_r.artist);
    if (p == OBMediaItemPropertyAlbumTitle) return OBValue(_r.albumTitle);
    if (p == OBMediaItemPropertyAlbumArtist) return OBValue(_r.albumArtist);
    if (p == OBMediaItemPropertyAlbumPersistentID) return OBValue(uint64_t(_r.albumPersistentID));
    if (p == OBMediaItemPropertyAlbumTrackNumber) return OBValue(_r.trackNumber);
    if (p == OBMediaItemPropertyAlbumTrackCount) return OBValue(_r.trackCount);
    if (p == OBMediaItemPropertyPlaybackDuration) return OBValue(_r.duration);
    if (p == OBMediaItemPropertyAssetURL) return OBValue(assetURL());
    if (p == OBMediaItemPropertyBookmarkTime) return OBValue(_r.bookmarkTime);
    if (p == OBMediaItemPropertyHasBeenPlayed) return OBValue(_r.hasBeenPlayed);
    if (p == OBMediaItemPropertyPlayCount) return OBValue(_r.playCount);
    // These dates are kept as seconds, and 0 or less means none, answered with an empty value.
    if (p == OBMediaItemPropertyLastPlayedDate)
        return _r.lastPlayedDate > 0 ? OBValue(OBDate::withTimeIntervalSinceReferenceDate(_r.lastPlayedDate)) : OBValue();
    if (p == OBMediaItemPropertyDateAccessed)
        return _r.dateAccessed > 0 ? OBValue(OBDate::withTimeIntervalSinceReferenceDate(_r.dateAccessed)) : OBValue();
    if (p == OBMediaItemPropertyStoreItemID) return OBValue(uint64_t(_r.storeItemID));
    if (p == OBMediaItemPropertyIsLocal) return OBValue(assetURL() != nullptr);
    // Reached only when no property above matched, so the common ones do not cost a read of the
    // details.
    const OBDictionary& details = this->details();
    if (p == OBMediaItemPropertyReleaseDate || p == OBMediaItemPropertyPurchaseDate) {
        const double seconds = details[p].doubleValue();
        // Only 0 means no date here: negative seconds, a day before the reference date, still give
        // one.
        return seconds != 0 ? OBValue(OBDate::withTimeIntervalSinceReferenceDate(seconds)) : OBValue();
    }
    if (const OBValue* detail = details.find(p)) return *detail;
    return {};
}

bool OBMediaItem::setValueForProperty(const OBValue& value, std::string_view property, Ref<OBError>* error) {
    Ref<OBMediaLibraryStore> store = OBMediaLibrary::defaultMediaLibrary()->store();
    OBValue stored = value;
    const bool isDate = property == OBMediaItemPropertyLastPlayedDate || property == OBMediaItemPropertyDateAccessed;
    // The record keeps these two dates as seconds, so a date object is turned into seconds before
    // it is stored and copied.
    if (isDate && value.isDate()) stored = OBValue(value.date().timeIntervalSinceReferenceDate());
    if (!store || !store->setItemValues(_r.persistentID, {{std::string(property), stored}}, error)) return false;
    // Brings the held record level with the store, so that the next valueForProperty() gives the
    // new value without reading it again.
    if (property == OBMediaItemPropertyBookmarkTime) _r.bookmarkTime = stored.doubleValue();
    else if (property == OBMediaItemPropertyHasBeenPlayed) _r.hasBeenPlayed = stored.boolValue();
    else if (property == OBMediaItemPropertyPlayCount) _r.playCount = stored.longLongValue();
    else if (property == OBMediaItemPropertyLastPlayedDate) _r.lastPlayedDate = stored.doubleValue();
    else if (property == OBMediaItemPropertyDateAccessed) _r.dateAccessed = stored.doubleValue();
    return true;
}

bool OBMediaItem::setLastPlayedDate(const OBDate& date, Ref<OBError>* error) {
    return setValueForProperty(OBValue(date), OBMediaItemPropertyLastPlayedDate, error);
}

bool OBMediaItem::setDateAccessed(const OBDate& date, Ref<OBError>* error) {
    return setValueForProperty(OBValue(date), OBMediaItemPropertyDateAccessed, error);
}

bool OBMediaItem::incrementPlayCountForPlayingToEnd(Ref<OBError>* error) {
    Ref<OBMediaLibraryStore> store = OBMediaLibrary::defaultMediaLibrary()->store();
    // One reading of the clock serves the store and the record, so both hold the same last played
    // date. The count comes back from the store instead of being added up here, so plays counted
    // through another object of the same item are included.
    const double now = OBDate::now().timeIntervalSinceReferenceDate();
    const std::optional<int64_t> count = store ? store->incrementPlayCount(_r.persistentID, now, error) : std::nullopt;
    if (!count) return false;
    _r.playCount = *count;
    _r.lastPlayedDate = now;
    return true;
}

bool OBMediaItem::incrementPlayCountForStopTime(double seconds, Ref<OBError>* error) {
    const double duration = _r.duration;
    // An infinite stop time would pass the comparison below, and so would 0 for an item of
    // duration 0.
    if (!std::isfinite(seconds) || !std::isfinite(duration) || duration <= 0) return false;
    // The fraction decides for short items and the maximum for long ones. Stopping exactly at the
    // start of this stretch counts as played. A false result may mean stopped too early or not
    // stored.
    const double stretch = std::min(PlayedToEndMaximumStretch, duration * PlayedToEndFraction);
    return seconds >= duration - stretch && incrementPlayCountForPlayingToEnd(error);
}

bool OBMediaItem::setBookmarkTime(double seconds, Ref<OBError>* error) {
    return setValueForProperty(OBValue(seconds), OBMediaItemPropertyBookmarkTime, error);
}

bool OBMediaItem::setHasBeenPlayed(bool played, Ref<OBError>* error) {
    return setValueForProperty(OBValue(played), OBMediaItemPropertyHasBeenPlayed, error);
}

std::vector<OBMediaLibraryStore::Chapter> OBMediaItem::chaptersOfKind(int64_t kind) const {
    Ref<OBMediaLibraryStore> store = OBMediaLibrary::defaultMediaLibrary()->store();
    return store ? store->chapters(_r.persistentID, kind) : std::vector<OBMediaLibraryStore::Chapter>{};
}

// make() gives null for an empty token, so an item without artwork has no catalog.
Ref<OBMediaArtworkCatalog> OBMediaItem::artworkCatalog() const { return OBMediaArtworkCatalog::make(_r.artworkToken); }

Ref<OBMediaArtworkCatalog> OBMediaItem::artworkCatalogForTime(double seconds) const {
    for (const auto& c : chaptersOfKind(OBMediaChapterKindArtwork))
        if (seconds >= c.start && seconds < c.start + c.duration) return OBMediaArtworkCatalog::make(c.artworkToken);
    return nullptr;
}

void OBMediaItem::obRegister(OBRegistry& r) {
    r.def<OBMediaItem, OBObject>("OBMediaItem")
        .factory(nullptr)
        .exposed("persistentID", &OBMediaItem::persistentID)
        .exposed("albumPersistentID", &OBMediaItem::albumPersistentID)
        .exposed("title", &OBMediaItem::title)
        .exposed("albumTitle", &OBMediaItem::albumTitle)
        .exposed("playbackDuration", &OBMediaItem::playbackDuration)
        .exposed("bookmarkTime", &OBMediaItem::bookmarkTime)
        .exposed("hasBeenPlayed", &OBMediaItem::hasBeenPlayed)
        .exposed("playCount", &OBMediaItem::playCount)
        .exposed("assetURL", &OBMediaItem::assetURL)
        .exposed("artworkCatalog", &OBMediaItem::artworkCatalog)
        .exposed("artworkCatalogForTime:", &OBMediaItem::artworkCatalogForTime);
}
