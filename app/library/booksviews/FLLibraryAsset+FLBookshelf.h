#pragma once
// What the library's screens read of a library asset beyond its stored fields, derived from
// them in one place.
#include <string>

class FLLibraryAsset;

// The asset ID, else the temporary asset ID (a download that has no store identity yet).
std::string permanentOrTemporaryAssetID(FLLibraryAsset* asset);
bool isAudiobook(FLLibraryAsset* asset);
// Bought before its release: an expected date still ahead.
bool isPreorderBook(FLLibraryAsset* asset);
// Never opened: no last open date.
bool isNew(FLLibraryAsset* asset);
bool isInTransit(FLLibraryAsset* asset);
// A book of a series that the store offers and the user does not own yet: the next one to get.
bool seriesNextFlag(FLLibraryAsset* asset);
// Reads right to left: a "rtl" scroll direction, or the "rtl" page progression that the book's
// winning source records (of the default library). Asked on the main queue.
bool isRightToLeft(FLLibraryAsset* asset);
// An identifier that can stand for one thing only: not empty, not "." or "..", no "/" or NUL.
bool isPlainIdentifier(const std::string& identifier);
// Put on the device by the device's manager (the managed books' plist source).
bool isManagedBook(FLLibraryAsset* asset);
