#include "FLUbiquityResolving.h"

#include "platform/frameworks/fllibrary/FLLibraryAsset.h"

// Tells a book recorded by other sources alone from one without records or no book.
bool FLLibraryAssetIsOnlyOthers(FLLibraryAsset* asset, std::string_view identifier) {
    if (!asset) return false;
    const OBDictionary records = asset->dataSourceRecords();
    return !records.empty() && !records.contains(identifier);
}
