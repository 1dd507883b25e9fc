#pragma once
// The books the store and imports put into the purchases folder, without the
// samples. A book without any identifier of its own takes the one its folder
// holds (in the working copy only).

#include "FLLibraryDataSourcePlist.h"

class FLLibraryDataSourcePlistUntetheredBooks : public FLLibraryDataSourcePlist, public FLAssetImportingDelegate {
public:
    // "isEligibleLocalBookToBeMadeUbiquitous:": a record of this source with no store id, permlink or restore.
    bool isEligibleLocalBookToBeMadeUbiquitous(OBObject* asset);
    std::string importDestinationPathForAssetImporter(OBObject* importer) override;

    // "fetchAllLocalBooksEligibleToBeMadeUbiquitousWithCompletion:": the eligible records and the fetch's error.
    void fetchAllLocalBooksEligibleToBeMadeUbiquitousWithCompletion(FLAssetsCompletion completion);
    // "fetchLocalAssetWithID:completion:": the record (none when it is no plist record); -4000 without an id.
    void fetchLocalAssetWithID_completion(const std::string& assetID, FLAssetCompletion completion);
    // "deletePlistEntriesForLocalBooks:completion:": the records' entries, by asset id.
    void deletePlistEntriesForLocalBooks_completion(const FLAssetArray& records, FLSuccessCompletion completion);
    // "makdEdoraLocal:completion:": moves cloud books into the purchases folder, under names free
    // there, adds them to the plist and clears their cloud metadata. One move at a time.
    void makdEdoraLocal_completion(const FLAssetArray& records, FLSuccessCompletion completion);
    // "plistAssetWithAsset:andURL:": a blank record with the asset's id, title, sort title and author.
    static Ref<FLPlistAsset> plistAssetWithAsset_andURL(OBObject* asset, Ref<OBURL> url);

    static void obRegister(OBRegistry&);

private:
    friend class FLLibraryDataSourcePlist;
    FLLibraryDataSourcePlistUntetheredBooks();
    void q_makeLocal(const FLAssetArray& records, FLSuccessCompletion completion);

    Ref<OBDispatchQueue> _moveQueue;
    bool impl_wantsPlistEntry(const OBValue& entry);
    void impl_updateUniqueID(OBDictionary* entry, const OBValue& original);
};
