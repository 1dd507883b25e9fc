/*
 * Overrides the two values setUpRecords reads, so the list starts empty until addAssets or
 * setAssets fills it.
 */
#pragma once
// The test library's source of rank 0: 0 records at creation.

#include "app/devtools/testing/TFLLibraryDataSource.h"

class TFLLibraryDataSourceRank00 : public TFLLibraryDataSource {
public:
    static Ref<TFLLibraryDataSourceRank00> make() { return makeSource<TFLLibraryDataSourceRank00>(); }
    int64_t defaultRank() const override { return 0; }
    uint64_t assetCount() const override { return 0; }

    static void obRegister(OBRegistry&);

private:
    // makeSource belongs to the base class and needs this to reach the private constructor.
    friend class TFLLibraryDataSource;
    TFLLibraryDataSourceRank00() = default;
};
