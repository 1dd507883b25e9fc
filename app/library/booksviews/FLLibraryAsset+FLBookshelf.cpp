/*
 * Answers questions about an asset from its current fields, keeping no results, so an answer can
 * change between calls. A null asset gives false or an empty string. isRightToLeft alone goes
 * further, asking the default library for the asset's data source.
 */
#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"

#include "platform/core/OBDate.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryDataSourceProtocol.h"

std::string permanentOrTemporaryAssetID(FLLibraryAsset* asset) {
    if (!asset) return {};
    std::string id = asset->assetID();
    return id.empty() ? asset->temporaryAssetID() : id;
}

bool isAudiobook(FLLibraryAsset* asset) { return asset && asset->contentType() == FLAssetContentTypeAudiobook; }

// Depends on the clock: the answer turns false once the expected date is reached, without a change
// to the asset.
bool isPreorderBook(FLLibraryAsset* asset) {
    if (!asset) return false;
    const std::optional<OBDate> expected = asset->expectedDate();
    return expected && *expected > OBDate::now();
}

bool isNew(FLLibraryAsset* asset) { return asset && !asset->lastOpenDate().has_value(); }

bool isInTransit(FLLibraryAsset* asset) {
    if (!asset) return false;
    const int16_t state = asset->state();
    return state == FLAssetStateDownloading || state == FLAssetStateImporting;
}

bool seriesNextFlag(FLLibraryAsset* asset) { return asset && asset->isSeriesItem() && asset->state() == FLAssetStateSeries; }

bool isRightToLeft(FLLibraryAsset* asset) {
    if (!asset) return false;
    // Only "rtl" settles the question here; another value, even "ltr", still leaves it to the
    // source.
    if (asset->scrollDirection() == "rtl") return true;
    const std::string id = asset->assetID();
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    // The temporary ID is not tried, so a book that has no asset ID yet reads left to right.
    if (!library || !isPlainIdentifier(id)) return false;
    // The source whose record of the book wins knows the book's page progression.
    Ref<OBObject> source = library->dataSourceWithIdentifier(asset->dataSourceIdentifier());
    auto* provider = dynamic_cast<FLAssetMetadataProvider*>(source.get());
    if (!provider) return false;
    const OBValue direction =
        provider->coverWritingModeLanguageAndPageProgressionDirectionFromAssetID(id)["pageProgressionDirection"];
    // A missing entry is not a string and counts as left to right.
    return direction.isString() && direction.string() == "rtl";
}

// The length 2 is needed: without it the literal would end at its NUL and just "/" would be
// searched for. "a/b" fails, "..a" passes.
bool isPlainIdentifier(const std::string& identifier) {
    return !identifier.empty() && identifier != "." && identifier != ".." &&
           identifier.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool isManagedBook(FLLibraryAsset* asset) {
    return asset && asset->dataSourceIdentifier() == "com.orivane.folians.plist.managed";
}
