/*
 * Answers each request at once, on the calling thread, from the id alone. Fetching everything goes
 * through the same path as fetching by id, so both give the same kind of record. Covers, deletion
 * and single-asset requests still call their completion, with nothing to offer, so a caller
 * waiting on it is not left hanging.
 */
#include "FLLibraryDataSourceTemplate.h"

#include "FLLibraryDataSourceIdentifiers.h"
#include "FLTemplateAsset.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLLibraryDataSourceTemplate);

FLLibraryDataSourceTemplate::FLLibraryDataSourceTemplate() {
    // Each record made below is stamped with this identifier, which ties it back to this source.
    setIdentifier(std::string(kFLLibraryDataSourceTemplateIdentifier));
}

std::vector<std::string> FLLibraryDataSourceTemplate::allIDs() const {
    std::vector<std::string> ids;
    // The upper bound is included: the list runs from "1" through "1000".
    for (int i = 1; i <= kTemplateBookCount; ++i) ids.push_back(std::to_string(i));
    return ids;
}

void FLLibraryDataSourceTemplate::fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) {
    if (completion) completion(allIDs(), nullptr);
}

void FLLibraryDataSourceTemplate::fetchAssetsWithIDs_completion(const std::vector<std::string>& assetIDs,
                                                                FLAssetsCompletion completion) {
    FLAssetArray records;
    // Ids are not checked against allIDs, and each adds one entry, repeats included: {"7", "7"}
    // gives two, and "5001" is not turned away.
    for (const std::string& id : assetIDs)
        records.push_back(FLTemplateAsset::generateNewAssetWithID_dataSourceIdentifier(id, identifier()));
    if (completion) completion(records, nullptr);
}

void FLLibraryDataSourceTemplate::fetchAssetsWithCompletion(FLAssetsCompletion completion) {
    fetchAssetsWithIDs_completion(allIDs(), std::move(completion));
}

void FLLibraryDataSourceTemplate::bookCoverForLibraryAssetProperties_size_completion(const OBDictionary&, double, double,
                                                                                    FLCoverCompletion completion) {
    if (completion) completion(nullptr, nullptr, nullptr);
}

void FLLibraryDataSourceTemplate::deleteAssets_exhaustive_completion(const FLLibraryAssetArray&, bool,
                                                                    FLSuccessCompletion completion) {
    // Reports failure without an error object, since nothing is removed.
    if (completion) completion(false, nullptr);
}

void FLLibraryDataSourceTemplate::assetForLibraryAsset_completion(FLLibraryAsset*, FLAssetCompletion completion) {
    if (completion) completion(nullptr, nullptr);
}

OBDictionary FLLibraryDataSourceTemplate::coverWritingModeLanguageAndPageProgressionDirectionFromAssetID(const std::string&) {
    // The same values for whatever id is given, even one outside the list.
    return {{"coverWritingMode", "horizontal"}, {"language", "en"}, {"pageProgressionDirection", "ltr"}};
}

void FLLibraryDataSourceTemplate::obRegister(OBRegistry& r) {
    // The names given here let callers reach these methods by selector without knowing the class.
    r.def<FLLibraryDataSourceTemplate, FLLibraryDataSource>("FLLibraryDataSourceTemplate")
        .adopts("FLAssetMetadataProvider")
        .exposed("fetchAssetIDsWithCompletion:", &FLLibraryDataSourceTemplate::fetchAssetIDsWithCompletion)
        .exposed("fetchAssetsWithIDs:completion:", &FLLibraryDataSourceTemplate::fetchAssetsWithIDs_completion)
        .exposed("coverWritingModeLanguageAndPageProgressionDirectionFromAssetID:",
                 &FLLibraryDataSourceTemplate::coverWritingModeLanguageAndPageProgressionDirectionFromAssetID);
}
