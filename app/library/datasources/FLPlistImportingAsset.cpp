/*
 * Makes blank records for books being imported and describes them; storage and locking come from
 * FLFieldsAsset.
 */
#include "FLPlistImportingAsset.h"

#include "FLAssetRecordDescription.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLPlistImportingAsset);

Ref<FLPlistImportingAsset> FLPlistImportingAsset::newBlankAsset() {
    Ref<FLPlistImportingAsset> asset = adopt(new FLPlistImportingAsset());
    // Set before the record is handed out, so no caller sees it in another state.
    asset->update([](FLAssetRecordFields& f) { f.state = FLAssetStateImporting; });
    return asset;
}

std::string FLPlistImportingAsset::description() const {
    return FLAssetRecordDescription("FLPlistImportingAsset", this, fields());
}

void FLPlistImportingAsset::obRegister(OBRegistry& r) {
    r.def<FLPlistImportingAsset, FLFieldsAsset>("FLPlistImportingAsset")
        .classMethod("newBlankAsset", &FLPlistImportingAsset::newBlankAsset);
}
