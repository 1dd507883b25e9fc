/*
 * Builds the names the library uses for an audiobook from a media item or its album title. The
 * asset id comes from the first source that yields one, tried from the most specific down, and an
 * item with none gives an empty string. The URL builder escapes the title byte by byte, so UTF-8
 * text comes out as plain ASCII.
 */
#include "OBMediaItem+FLAdditions.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDigest.h"
#include "platform/media/OBMediaItem.h"

#include <cstdio>
#include <cstring>

namespace {

int64_t integerProperty(const OBMediaItem* item, std::string_view property) {
    // A missing or non-numeric property reads as 0, which fl_assetID takes as "no playlist id".
    OBValue value = item->valueForProperty(property);
    return value.isNumber() ? value.longLongValue() : 0;
}

// The query characters a URL keeps as they are, without the two that split a query into pairs.
bool keptInQueryValue(unsigned char c) {
    // The zero test is needed because strchr also matches the terminator of its list.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != 0 && std::strchr("-._~!$'()*+,;:@/?", c) != nullptr);
}

}  // namespace

std::string fl_assetID(const OBMediaItem* item) {
    if (!item) return {};
    if (int64_t playlist = integerProperty(item, "storePlaylistID"); playlist != 0) return std::to_string(playlist);
    if (const std::string& album = item->albumTitle(); !album.empty())
        return "sha1-" + OBDigest::digest(OBDigest::Algorithm::SHA1, album.data(), album.size()).hexadecimalString();
    if (item->persistentID() != 0) return "pid-" + std::to_string(item->persistentID());
    return {};
}

std::string fl_audioBookAssetUrlStringWithAlbumTitle(const std::string& albumTitle) {
    std::string url = "audiobook://medialibrary?albumTitle=";
    for (unsigned char c : albumTitle) {
        if (keptInQueryValue(c)) {
            url += char(c);
        } else {
            char escaped[4];
            // Four bytes hold "%", two hex digits and the terminator: "&" becomes "%26".
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            url += escaped;
        }
    }
    return url;
}
