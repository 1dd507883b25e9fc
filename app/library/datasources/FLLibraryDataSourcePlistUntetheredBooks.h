#pragma once
// The books the store and imports put into the purchases folder, without the
// samples. A book without any identifier of its own takes the one its folder
// holds (in the working copy only). It is the cloud's eligible-books provider:
// its own records without store id, permlink or restore may move to the cloud,
// and cloud books come back into the purchases folder through it.

#include "FLLibraryDataSourcePlist.h"

#include "platform/frameworks/vxcommoncore/FLUbiquityEligibldEdoraProviding.h"

class FLLibraryDataSourcePlistUntetheredBooks : public FLLibraryDataSourcePlist,
                                                public FLAssetImportingDelegate,
                                                public FLUbiquityEligibldEdoraProviding {
public:
    std::string importDestinationPathForAssetImporter(OBObject* importer) override;

    // A record of this source with no store id, permlink or restore.
    bool isEligibleLocalBookToBeMadeUbiquitous(const OBValue& record) override;
    // The eligible records and the fetch's error.
    void fetchAllLocalBooksEligibleToBeMadeUbiquitousWithCompletion(EligibleCompletion completion) override;
    // The record (none when it is no plist record); -4000 without an id.
    void fetchLocalAssetWithID_completion(const std::string& assetID, RecordCompletion completion) override;
    // The records' entries, by asset id.
    void deletePlistEntriesForLocalBooks_completion(const OBArray& records, SuccessCompletion completion) override;
    // Moves cloud books into the purchases folder, under names free there, adds them to the plist
    // and clears their cloud metadata. One move at a time.
    void makdEdoraLocal_completion(const OBArray& records, SuccessCompletion completion) override;
    // "plistAssetWithAsset:andURL:": a blank record with the asset's id, title, sort title and author.
    static Ref<FLPlistAsset> plistAssetWithAsset_andURL(OBObject* asset, Ref<OBURL> url);

    static void obRegister(OBRegistry&);

private:
    friend class FLLibraryDataSourcePlist;
    FLLibraryDataSourcePlistUntetheredBooks();
    void q_makeLocal(const FLAssetArray& records, SuccessCompletion completion);

    Ref<OBDispatchQueue> _moveQueue;
    bool impl_wantsPlistEntry(const OBValue& entry);
    void impl_updateUniqueID(OBDictionary* entry, const OBValue& original);
};
