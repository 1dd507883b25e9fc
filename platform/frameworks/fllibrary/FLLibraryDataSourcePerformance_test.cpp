/*
 * Loads a source with one good and two bad entries into a real library on a temporary store, then
 * reads the book back through the library and through the source.
 */
#include "FLLibraryDataSourcePerformance.h"

#include "FLDictionaryAsset.h"
#include "FLLibrary.h"
#include "FLLibraryAsset.h"

#include "platform/core/OBError.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/persist/OBPredicate.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(FLLibraryDataSourcePerformance, ItsFixedBooksReachTheLibraryAndBadEntriesAreSkipped) {
    OBTemporaryDeviceRoot root;
    // The first entry has a page count of the wrong kind but a valid ID, so it is kept; the second
    // lacks an ID and the third is no dictionary, so both are skipped.
    auto source = FLLibraryDataSourcePerformance::makeWithRecords(OBValue::array(
        {OBValue::dictionary({{"assetID", "p1"}, {"title", "Fixed"}, {"contentType", 1}, {"state", 1}, {"pageCount", "many"}}),
         OBValue::dictionary({{"title", "no id"}}), OBValue("junk")}));
    source->setRank(398);
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(root.path() + "/l.sqlite");
    library->sortAndInitializeDataSources({source});
    bool done = false;
    library->reloadWithCompletion([&] { done = true; });
    // The fetches are answered on another queue, so the test has to pump until the reload has
    // called back and the library is idle.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }));
    Ref<FLLibraryAsset> asset = library->libraryAssetOnMainQueueWithAssetID("p1");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->title(), "Fixed");
    EXPECT_EQ(asset->pageCount(), 0);  // a value of the wrong kind reads as absent
    EXPECT_EQ(asset->dataSourceIdentifier(), std::string(kFLLibraryDataSourcePerformanceIdentifier));
    // A null predicate filters nothing, so a size of 1 shows that neither bad entry became an
    // asset.
    EXPECT_EQ(library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext()).size(), 1u);
    Ref<OBObject> found;
    // This completion runs before the call returns, so the result can be checked without pumping.
    source->assetForLibraryAsset_completion(asset.get(), [&](Ref<OBObject> record, Ref<OBError>) { found = record; });
    EXPECT_TRUE(found);
    // A missing resource gives a source without books, not a failure.
    EXPECT_TRUE(FLLibraryDataSourcePerformance::initWithResource("Performance-absent"));
}
