#pragma once
// The stash the sample books move into: its entries are marked samples, their
// paths are kept relative to the stash's own folder, and the library's
// redundant copies are deleted.

#include "FLLibraryDataSourcePlist.h"

class FLLibraryDataSourcePlistStashedSampldEdora : public FLLibraryDataSourcePlist, public FLManagesEphemeralAssets {
public:
    void ephemeralAssetsRedundant(const FLLibraryAssetArray& assets) override;
    std::string booksRootPrefix() const override { return directory(); }

    static void obRegister(OBRegistry&);

protected:
    bool marksNewEntriesAsSamples() const override { return true; }

private:
    friend class FLLibraryDataSourcePlist;
    FLLibraryDataSourcePlistStashedSampldEdora() = default;
};
