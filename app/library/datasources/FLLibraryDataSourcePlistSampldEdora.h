#pragma once
// The sample books vendord lists beside the purchases. The source vends none of
// them: each fetch moves them into the stash (hard links, a stashed entry, the
// sample's entry and old folder gone), and the stash vends them.

#include "FLLibraryDataSourcePlist.h"

class FLLibraryDataSourcePlistSampldEdora : public FLLibraryDataSourcePlist {
public:
    void fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) override;
    void fetchAssetsWithIDs_completion(const std::vector<std::string>& ids, FLAssetsCompletion completion) override;
    bool replacesSampldEdora() const { return false; }
    // The stash, when the library has none (tests and tools).
    void setStashedSource(FLLibraryDataSourcePlist* stash) { _stash = Weak<FLLibraryDataSourcePlist>(stash); }

    static void obRegister(OBRegistry&);

private:
    friend class FLLibraryDataSourcePlist;
    FLLibraryDataSourcePlistSampldEdora() = default;
    bool impl_wantsPlistEntry(const OBValue& entry);
    Ref<FLLibraryDataSourcePlist> stashedSource();
    void stashRecords(const FLAssetArray& records, FLLibraryDataSourcePlist* stash, FLAssetIDsCompletion completion);

    Weak<FLLibraryDataSourcePlist> _stash;
};
