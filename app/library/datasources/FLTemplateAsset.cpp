/*
 * Produces a placeholder record from fixed values plus the two identifiers the caller passes in.
 * All fields are set in a single update, so the base class's storage is filled in one step before
 * the record is returned.
 */
#include "FLTemplateAsset.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS(FLTemplateAsset);

Ref<FLTemplateAsset> FLTemplateAsset::generateNewAssetWithID_dataSourceIdentifier(const std::string& assetID,
                                                                                 const std::string& dataSourceIdentifier) {
    Ref<FLTemplateAsset> asset = adopt(new FLTemplateAsset());
    asset->update([&](FLAssetRecordFields& f) {
        f.accountID = "templateAccountID";
        // The caller's id is used for both identifiers and isn't checked, so an empty one gives a
        // record with empty ids.
        f.assetID = assetID;
        f.storeID = assetID;
        f.author = "John Doe";
        f.title = "I am a template book and want out of here!!!";
        f.sortTitle = "sortTitle";
        f.url = OBURL::URLWithString("www.orivane.com");
        f.genre = "genre";
        // The chained assignment gives all four numbers the value 1.
        f.generation = f.fileSize = f.pageCount = f.rating = 1;
        f.contentType = FLAssetContentTypeTXT;
        f.state = FLAssetStateLocal;
        f.scrollDirection = "horizontal";
        // The cast fixes the stored number's type as a 64-bit integer rather than leaving the
        // choice to overload resolution.
        f.versionNumber = OBValue(int64_t(1));
        f.bookDescription = "bookDescription";
        f.comments = "comments";
        f.kind = "kind";
        f.year = "year";
        f.grouping = "grouping";
        f.dataSourceIdentifier = dataSourceIdentifier;
    });
    return asset;
}

void FLTemplateAsset::obRegister(OBRegistry& r) {
    r.def<FLTemplateAsset, FLFieldsAsset>("FLTemplateAsset");
}
