/*
 * Gets the cover cache's source for a library asset. A book and a series take the same path: the
 * asset is read into one FLLibraryAssetCoverInfo, which goes to the cache with a resolver, and the
 * cache hands back the source. The paths differ only in the resolver, the default library's for a
 * book and the shared FLSeriesCoverManager for a series. The book path is also registered as a
 * method on BCCoverCache.
 */
#include "app/library/booksviews/BCCoverCache+FLLibraryAsset.h"

#include "app/library/booksviews/FLLibrary+BCBookCoverResolving.h"
#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "app/library/booksviews/FLSeriesCoverManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/BCBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/BCSeriesCoverSource.h"

OB_REGISTERS(FLLibraryAssetCoverInfo);
void flRegisterCoverCacheLibraryAssetSources(OBRegistry& r);
OB_REGISTERS_FN(flRegisterCoverCacheLibraryAssetSources);

// Callers below the library screen (the cloud metadata's thumbnails) find the book's cover source by name.
void flRegisterCoverCacheLibraryAssetSources(OBRegistry& r) {
    // The lambda casts self without a check, which holds because the method is added to
    // BCCoverCache alone.
    r.extend<BCCoverCache>().method<Ref<OBObject>(OBObject*, FLLibraryAsset*, GFSize, uint64_t, std::string)>(
        "coverSourceForBook:size:options:identifier:",
        [](OBObject* self, FLLibraryAsset* asset, GFSize size, uint64_t options, std::string identifier) -> Ref<OBObject> {
            return coverSourceForBook_size_options_identifier(static_cast<BCCoverCache*>(self), asset, size, options, identifier);
        });
}

Ref<FLLibraryAssetCoverInfo> FLLibraryAssetCoverInfo::makeWithAsset(FLLibraryAsset* asset) {
    // A null asset gives no info, and both source functions turn that into a null source.
    if (!asset) return nullptr;
    Ref<FLLibraryAssetCoverInfo> info = adopt(new FLLibraryAssetCoverInfo());
    info->_identifier = permanentOrTemporaryAssetID(asset);
    std::string title = asset->title();
    info->_title = title;
    info->_author = asset->author();
    info->_preorder = isPreorderBook(asset);
    info->_downloading = asset->isDownloading();
    info->_local = asset->isLocal();
    info->_audiobook = isAudiobook(asset);
    info->_rightToLeft = isRightToLeft(asset);
    // The series identifier is the plain assetID, while _identifier comes from
    // permanentOrTemporaryAssetID, so don't assume that the two match.
    info->_seriesIdentifier = asset->assetID();
    return info;
}

Ref<BCBookCoverSource> coverSourceForBook_size_options_identifier(BCCoverCache* cache, FLLibraryAsset* asset, GFSize size,
                                                                  uint64_t options, const std::string& identifier) {
    // The asset is read here, on the caller's thread and even when cache is null, so call this
    // only where the asset may be touched.
    Ref<FLLibraryAssetCoverInfo> info = FLLibraryAssetCoverInfo::makeWithAsset(asset);
    if (!cache || !info) return nullptr;
    Ref<OBObject> resolver = bookCoverResolverForLibrary(FLLibrary::defaultLibrary().get());
    return cache->coverSourceForInfo_resolver_size_options_identifier(info.get(), resolver.get(), size, options, identifier);
}

Ref<BCSeriesCoverSource> seriesSourceForBook_size_options_identifier(BCCoverCache* cache, FLLibraryAsset* asset,
                                                                     GFSize size, uint64_t options,
                                                                     const std::string& identifier) {
    Ref<FLLibraryAssetCoverInfo> info = FLLibraryAssetCoverInfo::makeWithAsset(asset);
    if (!cache || !info) return nullptr;
    return cache->seriesSourceForInfo_resolver_size_options_identifier(info.get(), FLSeriesCoverManager::sharedInstance(),
                                                                       size, options, identifier);
}

void FLLibraryAssetCoverInfo::obRegister(OBRegistry& r) {
    // Both protocol names are declared because the same object is passed as a book's info and as a
    // series' info.
    r.def<FLLibraryAssetCoverInfo, OBObject>("FLLibraryAssetCoverInfo").adopts("FLBookCoverInfo").adopts("FLSeriesCoverInfo");
}
