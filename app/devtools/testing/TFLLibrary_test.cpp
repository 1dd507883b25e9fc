/*
 * Checks how a test library merges its ranked sources, saves named updates and keeps its store
 * URL. Each test opens its libraries in a temporary folder of its own fixture. Work is started
 * first and then waited for with waitForOperationsToFinish, and only then are the results read.
 */
#include "app/devtools/testing/TFLLibrary.h"

#include "app/devtools/testing/TFLLibraryTesting.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <atomic>

TEST(TFLLibrary, AFreshLibraryHasThreeRankedSourcesAndAReloadMergesTheirBooks) {
    TFLLibraryFixture f;
    Ref<TFLLibrary> library = f.open();
    ASSERT_TRUE(library);
    // One row of expected values for each source; the identifier also labels the failures.
    struct Case {
        TFLLibraryDataSource* source;
        const char* identifier;
        int64_t rank;
        size_t records;
        bool redownload;
    };
    for (const Case& c : {Case{library->rank00(), "TFLLibraryDataSourceRank00", 0, 0, false},
                          Case{library->rank10(), "TFLLibraryDataSourceRank10", 10, 10, true},
                          Case{library->rank20(), "TFLLibraryDataSourceRank20", 20, 10, false}}) {
        ASSERT_NE(c.source, nullptr) << c.identifier;
        EXPECT_EQ(c.source->identifier(), c.identifier);
        EXPECT_EQ(c.source->rank(), c.rank) << c.identifier;
        EXPECT_EQ(c.source->assets().size(), c.records) << c.identifier;
        EXPECT_EQ(c.source->canRedownloadAssets(), c.redownload) << c.identifier;
        EXPECT_TRUE(c.source->canMakeAssetsLocal());
        EXPECT_EQ(c.source->library().get(), library.get());
    }
    EXPECT_EQ(library->dataSources().size(), 3u);
    EXPECT_TRUE(obSend<bool>(obClassNamed("TFLLibrary"), obSel("isTestClass")));

    // Atomic because the completion may run on a thread other than the test's.
    std::atomic<int> done{0};
    library->reloadWithCompletion([&] { ++done; });
    library->waitForOperationsToFinish();
    EXPECT_EQ(done.load(), 1);
    // Ranks 10 and 20 both hold IDs "1" to "10", so each book has two candidates. For n = 0 the
    // book is "1", titled "Title-0", and it must come from rank 10.
    for (int n = 0; n < 10; ++n) {
        Ref<FLLibraryAsset> asset = library->libraryAssetWithAssetID(std::to_string(n + 1));
        ASSERT_TRUE(asset) << n;
        EXPECT_EQ(asset->title(), "Title-" + std::to_string(n));
        EXPECT_EQ(asset->dataSourceIdentifier(), "TFLLibraryDataSourceRank10") << "the lower rank wins";
    }
    // Ten records end at ID "10", so a book "11" would mean the merge had made up an extra one.
    EXPECT_FALSE(library->libraryAssetWithAssetID("11"));
}

TEST(TFLLibrary, ANamedUpdateIsSavedBeforeTheWaitEndsAndAWaitWithNothingStartedReturns) {
    TFLLibraryFixture f;
    Ref<TFLLibrary> library = f.open();
    ASSERT_TRUE(library);
    library->waitForOperationsToFinish();  // nothing started: the queues' own work only
    // The block only inserts and never saves, so the save checked below has to come from
    // performNamed_workerQueueBlock.
    library->performNamed_workerQueueBlock("insert", [](OBManagedObjectContext* worker) {
        Ref<OBManagedObject> book = OBEntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(kFLLibraryAssetEntityName, worker);
        book->setValue_forKey(OBValue("made-1"), "assetID");
        book->setValue_forKey(OBValue("Made"), "title");
    });
    library->waitForOperationsToFinish();
    Ref<FLLibraryAsset> made = library->libraryAssetWithAssetID("made-1");
    ASSERT_TRUE(made);
    // Starts as true, so the check also fails if the block below never runs.
    bool unsaved = true;
    // The context is asked from inside its own block, and the call returns only when the answer is
    // in.
    library->workerChildContext()->performBlockAndWait([&] { unsaved = library->workerChildContext()->hasChanges(); });
    EXPECT_FALSE(unsaved) << "saved before the group was left";

    // Another opening of the same store finds it.
    library = nullptr;
    // open() uses the same default name, so this library reads the file the first one wrote.
    Ref<TFLLibrary> again = f.open();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->libraryAssetWithAssetID("made-1"));
}

// The URL belongs to the class, not to one library: opening "two" changes what is answered while
// "first" is still open.
TEST(TFLLibrary, TheStoreURLIsTheLatestInitialisationsForEveryTestLibrary) {
    TFLLibraryFixture f;
    Ref<TFLLibrary> first = f.open("one/FLLibrary.sqlite");
    Ref<TFLLibrary> second = f.open("two/FLLibrary.sqlite");
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(TFLLibrary::persistentStoreURL());
    EXPECT_EQ(TFLLibrary::persistentStoreURL()->path(), f.store("two/FLLibrary.sqlite")->path());
    Ref<OBError> error;
    // A web URL is refused with a null library and an error, and the URL stored for "two" has to
    // survive that.
    EXPECT_FALSE(TFLLibrary::makeWithPersistentStoreURL(OBURL::URLWithString("https://example.org/store").get(), &error));
    EXPECT_TRUE(error) << "only a file holds a store";
    EXPECT_EQ(TFLLibrary::persistentStoreURL()->path(), f.store("two/FLLibrary.sqlite")->path()) << "a refused one changes nothing";
}
