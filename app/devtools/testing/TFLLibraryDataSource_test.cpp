/*
 * Checks the sources first on their own, then inside an open library. The fetches answer on
 * another queue, so the tests pass results back through promises and block on their futures.
 * Changes to the list are checked only after the library's operations have finished.
 */
#include "app/devtools/testing/TFLLibraryDataSource.h"

#include "app/devtools/testing/TFLLibraryTesting.h"
#include "platform/dispatch/OBDispatchGroup.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"

#include <future>

namespace {

// Shows a null entry as "(null)", so one comparison covers both the order of the records and the
// gaps.
std::vector<std::string> idsOf(const FLAssetArray& records) {
    std::vector<std::string> ids;
    for (const Ref<OBObject>& r : records) ids.push_back(r ? dynamic_cast<TFLAsset*>(r.get())->assetID() : "(null)");
    return ids;
}

}  // namespace

TEST(TFLLibraryDataSource, RecordsAreNumberedFromTheSeedAndTheTwoStepFetchAnswersByIdentifier) {
    Ref<TFLLibraryDataSource> plain = TFLLibraryDataSource::make();
    EXPECT_EQ(plain->identifier(), "TFLLibraryDataSource");
    ASSERT_EQ(plain->assets().size(), 10u);
    // A copy of the fields, because the vector assets() returns is gone at the end of the
    // statement.
    const TFLAsset::Fields first = plain->assets()[0]->fields();
    EXPECT_EQ(first.assetID, "1");
    EXPECT_EQ(first.storeID, "1");
    EXPECT_EQ(first.title, "Title-0");
    EXPECT_EQ(first.contentType, 1);
    EXPECT_EQ(first.dataSourceIdentifier, "TFLLibraryDataSource");
    EXPECT_FALSE(plain->assets()[0]->isEphemeral());
    // Seeds 7 and 8: an asset ID is one more than its seed, while the title carries the seed
    // itself.
    const std::vector<Ref<TFLAsset>> seeded = plain->createAssets_seed(2, 7);
    EXPECT_EQ(idsOf(FLAssetArray(seeded.begin(), seeded.end())), (std::vector<std::string>{"8", "9"}));

    Ref<TFLLibraryDataSourceRank20> rank20 = TFLLibraryDataSourceRank20::make();
    std::promise<std::vector<std::string>> listed;
    // Capturing locals by reference works because the test waits on the future before they go out
    // of scope.
    rank20->fetchAssetIDsWithCompletion([&](const std::vector<std::string>& ids, Ref<OBError> error) {
        EXPECT_FALSE(error);
        listed.set_value(ids);
    });
    EXPECT_EQ(listed.get_future().get(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    std::promise<FLAssetArray> fetched;
    // No record has "99", so its position stays null and the other two keep the order of the
    // request, not of the list.
    rank20->fetchAssetsWithIDs_completion({"3", "99", "1"}, [&](const FLAssetArray& records, Ref<OBError> error) {
        EXPECT_FALSE(error);
        fetched.set_value(records);
    });
    EXPECT_EQ(idsOf(fetched.get_future().get()), (std::vector<std::string>{"3", "(null)", "1"}));
}

TEST(TFLLibraryDataSource, RecordsAddedAndRemovedGoThroughTheLibrarysUpdate) {
    TFLLibraryFixture f;
    Ref<TFLLibrary> library = f.open();
    ASSERT_TRUE(library);
    library->reloadWithCompletion(nullptr);
    library->waitForOperationsToFinish();
    TFLLibraryDataSourceRank00* rank00 = library->rank00();
    std::vector<Ref<TFLAsset>> more = rank00->createAssets_seed(2, 20);  // "21", "22"
    rank00->addAssets(more);
    // The list changes inside the library's update, so it is read only after this wait.
    library->waitForOperationsToFinish();
    EXPECT_EQ(rank00->assets().size(), 2u);
    ASSERT_TRUE(library->libraryAssetWithAssetID("21"));
    EXPECT_EQ(library->libraryAssetWithAssetID("21")->title(), "Title-20");

    // A known book: found by its identifier; one no record has: nothing, and no error.
    std::promise<std::string> asked;
    Ref<FLLibraryAsset> known = library->libraryAssetWithAssetID("22");
    rank00->assetForLibraryAsset_completion(known.get(), [&](Ref<OBObject> record, Ref<OBError> error) {
        EXPECT_FALSE(error);
        asked.set_value(record ? dynamic_cast<TFLAsset*>(record.get())->assetID() : "(none)");
    });
    EXPECT_EQ(asked.get_future().get(), "22");
    std::promise<bool> none;
    // Rank 00 holds only "21" and "22" by now, so book 5, which the other ranks supply, gets
    // neither a record nor an error.
    rank00->assetForLibraryAsset_completion(library->libraryAssetWithAssetID("5").get(), [&](Ref<OBObject> record, Ref<OBError> error) {
        none.set_value(!record && !error);
    });
    EXPECT_TRUE(none.get_future().get()) << "rank 00 has no record of book 5";

    // Passes the very reference that was added, since removal compares references.
    rank00->removeAssets({more[0]});
    library->waitForOperationsToFinish();
    EXPECT_EQ(rank00->assets().size(), 1u);
    EXPECT_FALSE(library->libraryAssetWithAssetID("21"));
    EXPECT_TRUE(library->libraryAssetWithAssetID("22"));
}
