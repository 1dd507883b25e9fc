#pragma once
// One call for any screen to get the cover cache's cover source or series source of a library
// asset: the asset describes itself to the cache, the library fetches the book's artwork and the
// series cover manager names a series' books.
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/vxcommoncore/FLBookCoverInfo.h"
#include "platform/frameworks/vxcommoncore/FLSeriesCoverInfo.h"

#include "platform/core/OBObject.h"

#include <string>

class BCBookCoverSource;
class BCCoverCache;
class BCSeriesCoverSource;
class FLLibraryAsset;

// What the cover cache needs of a book or series, read from the asset once: the cache's sources
// read it on their own queues, where the asset's context may not be touched.
class FLLibraryAssetCoverInfo : public OBObject, public FLBookCoverInfo, public FLSeriesCoverInfo {
public:
    static Ref<FLLibraryAssetCoverInfo> makeWithAsset(FLLibraryAsset* asset);

    std::string bookCoverIdentifier() override { return _identifier; }
    std::string bookCoverTitle() override { return _title; }
    std::string bookCoverAuthor() override { return _author; }
    bool bookCoverIsPreorder() override { return _preorder; }
    bool bookCoverIsDownloading() const noexcept { return _downloading; }
    bool bookCoverIsLocal() const noexcept { return _local; }
    bool bookCoverIsAudiobook() override { return _audiobook; }
    bool bookCoverIsRightToLeft() override { return _rightToLeft; }
    std::string bookCoverArtworkURLTemplate() override { return {}; }
    std::string seriesCoverIdentifier() override { return _seriesIdentifier; }

    static void obRegister(OBRegistry&);

private:
    FLLibraryAssetCoverInfo() = default;
    std::string _identifier, _title, _author, _seriesIdentifier;
    bool _preorder = false, _downloading = false, _local = false, _audiobook = false, _rightToLeft = false;
};

// "coverSourceForBook:size:options:identifier:": the default library resolves the artwork.
Ref<BCBookCoverSource> coverSourceForBook_size_options_identifier(BCCoverCache* cache, FLLibraryAsset* asset, GFSize size,
                                                                  uint64_t options, const std::string& identifier);
// "seriesSourceForBook:size:options:identifier:": the asset is a series container; the shared series
// cover manager names its books.
Ref<BCSeriesCoverSource> seriesSourceForBook_size_options_identifier(BCCoverCache* cache, FLLibraryAsset* asset,
                                                                     GFSize size, uint64_t options,
                                                                     const std::string& identifier);
