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

    static void obRegister(OBRegistry&);

private:
    friend class FLLibraryDataSourcePlist;
    FLLibraryDataSourcePlistUntetheredBooks() = default;
    bool impl_wantsPlistEntry(const OBValue& entry);
    void impl_updateUniqueID(OBDictionary* entry, const OBValue& original);
};
