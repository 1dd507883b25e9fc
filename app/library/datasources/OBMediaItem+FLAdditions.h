#pragma once
// The library's names for media-library items: the asset identifier every
// part of the app uses for an audiobook (the store playlist id, else "sha1-"
// and the lowercase hex SHA-1 of the album title, else "pid-" and the item's
// own persistent id), and the URL the library shows an audiobook album under.

#include <string>

class OBMediaItem;

// "fl_assetID": empty when the item names none.
std::string fl_assetID(const OBMediaItem* item);
// "fl_audioBookAssetUrlStringWithAlbumTitle:": "audiobook://medialibrary?albumTitle=…", the title
// percent-encoded for a query value ("&" and "=" encoded too).
std::string fl_audioBookAssetUrlStringWithAlbumTitle(const std::string& albumTitle);
