/*
 * Answers yes-or-no questions about a book from its store identifier, validity, state and data
 * source records; a null book gets false from each.
 */
#include "app/library/screen/FLLibraryAsset+FLLibraryScreen.h"

#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"

bool flHasStoreID(FLLibraryAsset* asset) {
    if (!asset) return false;
    const std::string id = asset->storeID();
    return !id.empty() && id != "0";
}

bool isDeletable(FLLibraryAsset* asset) { return asset && asset->isValid() && asset->state() != FLAssetStateSeries; }

bool canRedownload(FLLibraryAsset* asset) {
    if (!asset) return false;
    if (flHasStoreID(asset)) return true;
    const OBDictionary records = asset->dataSourceRecords();
    // Reached only without a usable store identifier, such as "0": a ubiquity record is then
    // enough by itself.
    return records.find(kFLLibraryDataSourceUbiquityIdentifier) != nullptr;
}
