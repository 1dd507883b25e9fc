/*
 * Turns a course book item into a cloud record. The factory derives a temporary ID from the item's
 * permlink and makes no record without one; otherwise it fills a new record in one update. File
 * name typing and the description text are handed to FLUbiquityAsset, so both record classes share
 * those rules.
 */
#include "FLMelodexUAsset.h"

#include "FLUbiquityAsset.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/shelvery/SYEduCloudBookItem.h"
#include "platform/frameworks/shelvery/SYPathExtensionFromBookType.h"
#include "platform/frameworks/vxcommoncore/FLAssetContentTypeByExtension.h"
#include "platform/frameworks/vxcommoncore/FLAssetUtilities.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"

OB_REGISTERS(FLMelodexUAsset);

Ref<FLMelodexUAsset> FLMelodexUAsset::newAssetFromBookItem_dataSourceIdentifier(SYEduCloudBookItem* item,
                                                                               const std::string& dataSourceIdentifier) {
    constexpr const char* kMaker = "+[FLMelodexUAsset newAssetFromBookItem:dataSourceIdentifier:]";
    if (!item) VX_ASSERT_FAILURE(kMaker, "Invalid parameter not satisfying: %@", "bookItem");
    if (dataSourceIdentifier.empty()) VX_ASSERT_FAILURE(kMaker, "Invalid parameter not satisfying: %@", "dataSourceIdentifier");
    // A null item gets an empty ID here, so where the assertion above returns, the next line still
    // leaves before item is read.
    const std::string temporaryID = item ? FLAssetUtilities::identifierFromPermlink(item->permlink()) : std::string();
    if (temporaryID.empty()) return nullptr;
    Ref<FLMelodexUAsset> asset = make();
    asset->update([&](FLAssetRecordFields& f) {
        f.temporaryAssetID = temporaryID;
        f.author = item->author();
        f.title = item->title();
        f.url = item->path().empty() ? nullptr : OBURL::fileURLWithPath(item->path());
        // The type comes from the item's book type rather than its path, so an item with an empty
        // path is typed too.
        f.contentType = FLAssetContentTypeByExtension(SYPathExtensionFromBookType(item->bookType()));
        f.state = FLAssetStateCloud;
        f.dataSourceInsertionDate = OBDate::now();
        f.dataSourceIdentifier = dataSourceIdentifier;
    });
    return asset;
}

int16_t FLMelodexUAsset::p_assetContentTypeFromFileName(const std::string& path) {
    return FLUbiquityAsset::p_assetContentTypeFromFileName(path);
}

// The null means there is no hidden flag to print, and true puts the temporary ID right after
// assetID, which the factory leaves unset.
std::string FLMelodexUAsset::description() const { return FLUbiquityAsset::describe("FLMelodexUAsset", this, fields(), nullptr, true); }

void FLMelodexUAsset::obRegister(OBRegistry& r) {
    r.def<FLMelodexUAsset, FLFieldsAsset>("FLMelodexUAsset")
        .classMethod("p_assetContentTypeFromFileName:", &FLMelodexUAsset::p_assetContentTypeFromFileName);
}
