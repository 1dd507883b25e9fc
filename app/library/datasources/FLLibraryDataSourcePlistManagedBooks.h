#pragma once
// The books device management installs. An entry counts only once the file its
// "FullPath" names exists; while some are missing the source polls for them,
// 1, 2, 4 … 512 seconds apart, and reloads once they are all there.

#include "FLLibraryDataSourcePlist.h"

#include <vector>

class FLLibraryDataSourcePlistManagedBooks : public FLLibraryDataSourcePlist, public FLRespondsToManagedBooksChange {
public:
    void managedBooksDidChange() override;
    int64_t pollSeconds() const { return _pollSeconds; }
    int64_t fetchGeneration() const { return _fetchGeneration; }

    static void obRegister(OBRegistry&);

private:
    friend class FLLibraryDataSourcePlist;
    FLLibraryDataSourcePlistManagedBooks() = default;
    bool impl_wantsPlistEntry(const OBValue& entry);
    void impl_willJoin();
    void impl_didJoin();
    void pollAfterDelayWithGeneration(int64_t generation);

    // Touched on the assets queue only.
    std::vector<std::string> _pathsOfMissingAssets;
    std::atomic<int64_t> _pollSeconds{0};
    std::atomic<int64_t> _fetchGeneration{0};
};
