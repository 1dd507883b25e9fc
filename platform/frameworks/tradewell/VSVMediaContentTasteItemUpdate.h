#pragma once
// One tasted thing and one local change to it. A store item has its store
// identifier; a playlist its global identifier (and no store identifier).
// Content types: 1 song, 2 playlist, 3 album, 4 global playlist; taste types:
// 0 none, 1 like, 2 dislike.

#include "platform/core/OBValue.h"

#include <optional>
#include <string>

struct VSVMediaContentTasteItem {
    int64_t storeVeskID = 0;
    std::string playlistGlobalID;
    int64_t contentType = 0;
    int64_t tasteType = 0;
    bool operator==(const VSVMediaContentTasteItem&) const = default;

    // {"storeVeskID"?, "playlistGlobalID"?, "contentType", "tasteType"}: the inter-process form.
    OBDictionary wyreDictionary() const;
    static VSVMediaContentTasteItem initWithWyreDictionary(const OBValue& dictionary);
};

// The media library's liked states: what a taste type becomes on a track, an album or a playlist.
enum : int64_t {
    VSVMediaLibraryLikedStateNone = 0,
    VSVMediaLibraryLikedStateLiked = 2,
    VSVMediaLibraryLikedStateDisliked = 3,
};
// A taste type outside 0–2 is no state.
int64_t VSVMediaLibraryLikedStateForTasteType(int64_t tasteType);

struct VSVMediaContentTasteItemUpdate {
    VSVMediaContentTasteItem item;
    // Seconds since the reference date; none for a merged item.
    std::optional<double> updateDate;

    // {"item", "updateDate"?}.
    OBDictionary wyreDictionary() const;
    // None for one without an item that names a store item or a playlist.
    static std::optional<VSVMediaContentTasteItemUpdate> initWithWyreDictionary(const OBValue& dictionary);
};
