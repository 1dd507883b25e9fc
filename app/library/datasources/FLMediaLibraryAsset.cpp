/*
 * Wraps a media item as a library asset by translating item properties into asset fields. The
 * factory derives the asset id first and gives up if there is none; otherwise it stores the item,
 * the id and the source, and takes one date from the item. Most other getters go through text,
 * integer or date, which fetch the item under the lock, read the property after releasing it, and
 * turn a missing or wrongly typed value into an empty result. Several getters then fall back from
 * a preferred property to a second one.
 */
#include "FLMediaLibraryAsset.h"

#include "OBMediaItem+FLAdditions.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/media/OBMediaItem.h"

OB_REGISTERS(FLMediaLibraryAsset);

Ref<FLMediaLibraryAsset> FLMediaLibraryAsset::newAssetFromRepresentativeMediaItem_withDataSourceIdentifier(
    OBMediaItem* item, const std::string& dataSourceIdentifier) {
    std::string assetID = assetIDFromMPMediaItem(item);
    if (assetID.empty()) return nullptr;
    return initWithRepresentativeMediaItem_assetID_dataSourceIdentifier(item, std::move(assetID), dataSourceIdentifier);
}

// Stores the id as given; the check for an empty one is made by
// newAssetFromRepresentativeMediaItem_withDataSourceIdentifier before it calls this.
Ref<FLMediaLibraryAsset> FLMediaLibraryAsset::initWithRepresentativeMediaItem_assetID_dataSourceIdentifier(
    OBMediaItem* item, std::string assetID, std::string dataSourceIdentifier) {
    // The fields are filled without the lock because no other thread can hold the new object yet.
    Ref<FLMediaLibraryAsset> asset = adopt(new FLMediaLibraryAsset());
    asset->_representativeItem = Ref<OBMediaItem>(item);
    asset->_assetID = std::move(assetID);
    asset->_dataSourceIdentifier = std::move(dataSourceIdentifier);
    // The release date doubles as the insertion date and is fixed here. The item must already be
    // stored, since date reads through it, and _lock must not be held, since representativeItem
    // takes it and std::mutex isn't recursive.
    asset->_dataSourceInsertionDate = asset->date("releaseDate");
    return asset;
}

std::string FLMediaLibraryAsset::assetIDFromMPMediaItem(const OBMediaItem* item) { return fl_assetID(item); }

Ref<OBMediaItem> FLMediaLibraryAsset::representativeItem() const {
    std::lock_guard hold(_lock);
    return _representativeItem;
}

std::string FLMediaLibraryAsset::assetID() const {
    std::lock_guard hold(_lock);
    return _assetID;
}

std::string FLMediaLibraryAsset::dataSourceIdentifier() const {
    std::lock_guard hold(_lock);
    return _dataSourceIdentifier;
}

std::optional<OBDate> FLMediaLibraryAsset::dataSourceInsertionDate() const {
    std::lock_guard hold(_lock);
    return _dataSourceInsertionDate;
}

// The local reference keeps the item usable after the lock is released, so the property read
// itself doesn't block the other getters.
std::string FLMediaLibraryAsset::text(std::string_view property) const {
    Ref<OBMediaItem> item = representativeItem();
    OBValue value = item ? item->valueForProperty(property) : OBValue();
    return value.isString() ? value.string() : std::string();
}

// Zero stands for a missing item, a value that isn't a number and a real zero alike.
int64_t FLMediaLibraryAsset::integer(std::string_view property) const {
    Ref<OBMediaItem> item = representativeItem();
    OBValue value = item ? item->valueForProperty(property) : OBValue();
    return value.isNumber() ? value.longLongValue() : 0;
}

std::optional<OBDate> FLMediaLibraryAsset::date(std::string_view property) const {
    Ref<OBMediaItem> item = representativeItem();
    OBValue value = item ? item->valueForProperty(property) : OBValue();
    return value.isDate() ? std::optional<OBDate>(value.date()) : std::nullopt;
}

// Turns a numeric identifier into text, with zero meaning none: 1234 gives "1234", while 0 or a
// missing property gives "".
std::string FLMediaLibraryAsset::nonZero(std::string_view property) const {
    const int64_t value = integer(property);
    return value != 0 ? std::to_string(value) : std::string();
}

std::string FLMediaLibraryAsset::accountID() const { return nonZero("storeAccountID"); }
std::string FLMediaLibraryAsset::storeID() const { return nonZero("storePlaylistID"); }

// The album artist is preferred because the record stands for a whole album; the item's own artist
// is the fallback.
std::string FLMediaLibraryAsset::author() const {
    std::string albumArtist = text(OBMediaItemPropertyAlbumArtist);
    return albumArtist.empty() ? text(OBMediaItemPropertyArtist) : albumArtist;
}

std::string FLMediaLibraryAsset::sortAuthor() const {
    std::string albumArtist = text("sortAlbumArtist");
    return albumArtist.empty() ? text("sortArtist") : albumArtist;
}

std::string FLMediaLibraryAsset::title() const { return text(OBMediaItemPropertyAlbumTitle); }

// Tries the album's sort title, then the item's, and last the display title, so the result is
// empty only if all three are.
std::string FLMediaLibraryAsset::sortTitle() const {
    std::string sorted = text("sortAlbumTitle");
    if (sorted.empty()) sorted = text("sortTitle");
    return sorted.empty() ? title() : sorted;
}

// The address is built anew on each call from the album title, not from the asset id.
Ref<OBURL> FLMediaLibraryAsset::url() const {
    return OBURL::URLWithString(fl_audioBookAssetUrlStringWithAlbumTitle(title()));
}

// Passes the value on without a type check, so a caller can tell an absent property from a false
// one, which integer or text would blur.
OBValue FLMediaLibraryAsset::isExplicit() const {
    Ref<OBMediaItem> item = representativeItem();
    return item ? item->valueForProperty("isExplicit") : OBValue();
}

std::string FLMediaLibraryAsset::bookDescription() const {
    std::string shortDescription = text("shortDescription");
    return shortDescription.empty() ? text("longDescription") : shortDescription;
}

// The strings are the names used for look-up at run time, so renaming a C++ method must leave them
// unchanged; the colon in the class method's name is part of it.
void FLMediaLibraryAsset::obRegister(OBRegistry& r) {
    r.def<FLMediaLibraryAsset, OBObject>("FLMediaLibraryAsset")
        .adopts("FLAsset")
        .exposed("url", &FLMediaLibraryAsset::url)
        .exposed("representativeItem", &FLMediaLibraryAsset::representativeItem)
        .classMethod("assetIDFromMPMediaItem:", &FLMediaLibraryAsset::assetIDFromMPMediaItem);
}
