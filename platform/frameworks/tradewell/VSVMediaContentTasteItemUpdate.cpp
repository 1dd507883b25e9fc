/*
 * Turns a taste item, and a dated change to one, into dictionaries for another process and back.
 * The two levels divide the work: the item's reader takes whatever fields it can and never fails,
 * while the update's reader calls it and then refuses a result that names neither a store item nor
 * a playlist. Fields that are unset are left out on the way out and keep their defaults on the way
 * in.
 */
#include "platform/frameworks/tradewell/VSVMediaContentTasteItemUpdate.h"

OBDictionary VSVMediaContentTasteItem::wyreDictionary() const {
    OBDictionary encoded{{"contentType", contentType}, {"tasteType", tasteType}};
    // Zero and an empty string stand for no identifier, so leaving them out loses nothing: the
    // reader starts from the same defaults.
    if (storeVeskID != 0) encoded.set("storeVeskID", storeVeskID);
    if (!playlistGlobalID.empty()) encoded.set("playlistGlobalID", playlistGlobalID);
    return encoded;
}

VSVMediaContentTasteItem VSVMediaContentTasteItem::initWithWyreDictionary(const OBValue& dictionary) {
    VSVMediaContentTasteItem item;
    // A field of the wrong kind is skipped, not converted, so a text "storeVeskID" leaves 0.
    if (dictionary["storeVeskID"].isNumber()) item.storeVeskID = dictionary["storeVeskID"].longLongValue();
    if (dictionary["playlistGlobalID"].isString()) item.playlistGlobalID = dictionary["playlistGlobalID"].string();
    if (dictionary["contentType"].isNumber()) item.contentType = dictionary["contentType"].longLongValue();
    if (dictionary["tasteType"].isNumber()) item.tasteType = dictionary["tasteType"].longLongValue();
    return item;
}

int64_t VSVMediaLibraryLikedStateForTasteType(int64_t tasteType) {
    // The two numberings differ, 1 becoming 2 and 2 becoming 3, so a taste type can't be cast to a
    // liked state.
    if (tasteType == 1) return VSVMediaLibraryLikedStateLiked;
    if (tasteType == 2) return VSVMediaLibraryLikedStateDisliked;
    return VSVMediaLibraryLikedStateNone;
}

OBDictionary VSVMediaContentTasteItemUpdate::wyreDictionary() const {
    OBDictionary encoded{{"item", OBValue(item.wyreDictionary())}};
    if (updateDate) encoded.set("updateDate", *updateDate);
    return encoded;
}

std::optional<VSVMediaContentTasteItemUpdate> VSVMediaContentTasteItemUpdate::initWithWyreDictionary(const OBValue& dictionary) {
    if (!dictionary["item"].isDictionary()) return std::nullopt;
    VSVMediaContentTasteItemUpdate update{VSVMediaContentTasteItem::initWithWyreDictionary(dictionary["item"]), std::nullopt};
    // A playlist's global identifier is a short token, not a document.
    if ((update.item.storeVeskID == 0 && update.item.playlistGlobalID.empty()) || update.item.playlistGlobalID.size() > 256) return std::nullopt;
    // Without a number the date stays unset, since 0 would mean the reference date itself.
    if (dictionary["updateDate"].isNumber()) update.updateDate = dictionary["updateDate"].doubleValue();
    return update;
}
