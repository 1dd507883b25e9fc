/*
 * Overrides the two values setUpRecords reads; the re-download flag keeps the base class's default
 * of false.
 */
#pragma once
// The test library's source of rank 20: 10 records at creation.

#include "app/devtools/testing/TFLLibraryDataSource.h"

class TFLLibraryDataSourceRank20 : public TFLLibraryDataSource {
public:
    static Ref<TFLLibraryDataSourceRank20> make() { return makeSource<TFLLibraryDataSourceRank20>(); }
    int64_t defaultRank() const override { return 20; }
    uint64_t assetCount() const override { return 10; }

    static void obRegister(OBRegistry&);

private:
    // makeSource belongs to the base class and needs this to reach the private constructor.
    friend class TFLLibraryDataSource;
    TFLLibraryDataSourceRank20() = default;
};
