#pragma once
// The indexed books' thumbnails. The index takes a thumbnail only as a file address, and the cover
// cache keeps no files, so each book's cover, asked of the source whose record of it wins, is fitted
// into 90 × 60 points and kept as a PNG in the app's caches ("FLLibraryIndexer/Thumbnails"), named
// by a digest of the asset id so no id can name another file.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"

#include <string>
#include <vector>

class FLLibrary;
class FLLibraryAsset;

namespace FLLibraryIndexerThumbnails {

inline constexpr double kWidth = 90, kHeight = 60;
// How long a source may take to answer for a cover (real seconds) before the book goes without.
inline constexpr double kCoverWait = 5;

// The book's thumbnail file, made from its cover when there is none yet; none without a cover. Reads
// the book on the caller's thread (its context's).
Ref<OBURL> thumbnailURLForBook(FLLibrary* library, FLLibraryAsset* book);
std::string directory();
std::string pathForAssetID(const std::string& assetID);
void removeForAssetIDs(const std::vector<std::string>& assetIDs);
void removeAll();

}  // namespace FLLibraryIndexerThumbnails
