#pragma once
// The author-preview books' plist. Beside the plain source it carries the
// books that an earlier release kept only in the book database over into the
// plist (`migrateWithMoc:`).

#include "FLLibraryDataSourcePlist.h"

class OBManagedObjectContext;

class FLLibraryDataSourcePlistProofing : public FLLibraryDataSourcePlist {
public:
    // "migrateWithMoc:": the book database's proofing books added to the plist when missing. It waits
    // for the write, whose completion comes on the main queue, so on the main thread it only starts it.
    void migrateWithMoc(OBManagedObjectContext* context) override;
    // Entries name their books relative to this plist's own folder, where they are read from.
    std::string booksRootPrefix() const override { return directory(); }

    static void obRegister(OBRegistry&);

private:
    friend class FLLibraryDataSourcePlist;
    FLLibraryDataSourcePlistProofing() = default;
    FLAssetArray proofingRecordsFromRows(const OBValue& rows);
};
