/*
 * Overrides the two values setUpRecords reads and switches re-download on while constructing,
 * before any record is made.
 */
#pragma once
// The test library's source of rank 10: 10 records at creation, re-downloadable.

#include "app/devtools/testing/TFLLibraryDataSource.h"

class TFLLibraryDataSourceRank10 : public TFLLibraryDataSource {
public:
    static Ref<TFLLibraryDataSourceRank10> make() { return makeSource<TFLLibraryDataSourceRank10>(); }
    int64_t defaultRank() const override { return 10; }
    uint64_t assetCount() const override { return 10; }

    static void obRegister(OBRegistry&);

private:
    // makeSource belongs to the base class and needs this to reach the private constructor.
    friend class TFLLibraryDataSource;
    TFLLibraryDataSourceRank10() { setCanRedownloadAssets(true); }
};
