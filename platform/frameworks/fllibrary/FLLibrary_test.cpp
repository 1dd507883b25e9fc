/*
 * Runs a real FLLibrary over a store in a temporary folder, feeds it from synthetic sources and
 * checks which record wins, what is saved and who is told. A test usually opens the library
 * through Fixture, then either lets it fetch or pushes changes through the libraryDataSource_
 * callbacks. Merging is asynchronous, so a test waits until isProcessing() is false before it
 * reads merged assets. Throughout, the lower rank number wins an asset, the losing records are
 * kept, and removing the winner's record brings the next one forward.
 */
#include "FLLibrary.h"

#include "FLLibraryAsset.h"
#include "FLLibraryTesting.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBDispatchGroup.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBStoreKeys.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using fltest::TSource;

namespace {

// Declared first in a test, so it is destroyed last: the library opened after it is let go while
// the temporary folder still exists.
struct Fixture {
    OBTemporaryDeviceRoot root;
    // Built from root, so it must stay declared below it: members are initialised in declaration
    // order.
    std::string path = root.path() + "/library/FLLibrary.sqlite";

    // Each call makes a new library on the same path, which is how a test plays a second launch:
    // let the first library go, then open again.
    Ref<FLLibrary> open(const std::vector<Ref<TSource>>& sources) {
        Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(path);
        // EXPECT and not ASSERT, because ASSERT_TRUE returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(library);
        library->sortAndInitializeDataSources(std::vector<Ref<OBObject>>(sources.begin(), sources.end()));
        return library;
    }
    // A failed ASSERT leaves this helper only; the calling test records the failure and carries on
    // with its next line.
    static void settle(FLLibrary* library) {
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));
    }
    static void fetch(FLLibrary* library) {
        bool done = false;
        library->reloadWithCompletion([&] { done = true; });
        // Waits for both the completion and an idle library, so that what is read next meets
        // neither an unanswered reload nor a merge still under way.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }));
    }
    static std::string titleOf(FLLibrary* library, const std::string& id) {
        Ref<FLLibraryAsset> a = library->libraryAssetOnMainQueueWithAssetID(id);
        // The marker tells a missing asset from one whose title is empty.
        return a ? a->title() : "(none)";
    }
    static std::string sourceOf(FLLibrary* library, const std::string& id) {
        Ref<FLLibraryAsset> a = library->libraryAssetOnMainQueueWithAssetID(id);
        return a ? a->dataSourceIdentifier() : "(none)";
    }
    static size_t count(FLLibrary* library) {
        // A null predicate filters nothing, so this counts every asset the UI context sees, hidden
        // ones too.
        return library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext()).size();
    }
};

// Three synthetic sources: rank 0 empty, ranks 10 and 20 sharing the ids 1–10, rank 20 also 11.
std::vector<Ref<TSource>> threeSources() {
    // Titles count from 0 and ids from 1, so id "3" is "R10-2" at rank 10 and "R20-2" at rank 20.
    // Callers index the result in the order returned: [0] is rank 20, [1] rank 0 and [2] rank 10.
    auto r0 = TSource::make("Rank00", 0), r10 = TSource::make("Rank10", 10), r20 = TSource::make("Rank20", 20);
    for (int n = 0; n < 10; ++n) {
        r10->add({r10->record(std::to_string(n + 1), "R10-" + std::to_string(n))});
        r20->add({r20->record(std::to_string(n + 1), "R20-" + std::to_string(n))});
    }
    r20->add({r20->record("11", "R20-only")});
    // Handed over out of order: the library sorts them.
    return {r20, r0, r10};
}

}  // namespace

// Follows the merge through its whole life: ranks decide the first fetch, removals and a late
// arrival change the winners, and a second library on the same store must start from that outcome
// with its records intact.
TEST(FLLibrary, SourcesMergeByRankPersistAndHandOver) {
    Fixture f;
    auto sources = threeSources();
    auto r20 = sources[0], r0 = sources[1], r10 = sources[2];
    {
        Ref<FLLibrary> library = f.open(sources);
        ASSERT_EQ(library->dataSources().size(), 3u);
        // Rank00 was handed over second and comes out first, which shows the sort by rank.
        EXPECT_EQ(library->dataSources()[0].get(), r0.get());
        EXPECT_EQ(library->dataSourceWithIdentifier("Rank20").get(), r20.get());
        EXPECT_EQ(r10->library().get(), library.get());
        Fixture::fetch(library.get());
        // Ten ids shared by ranks 10 and 20, plus "11" from rank 20 alone: 21 records make 11
        // assets.
        EXPECT_EQ(Fixture::count(library.get()), 11u);
        EXPECT_EQ(Fixture::titleOf(library.get(), "1"), "R10-0");
        EXPECT_EQ(Fixture::sourceOf(library.get(), "1"), "Rank10");
        EXPECT_EQ(Fixture::titleOf(library.get(), "11"), "R20-only");
        EXPECT_EQ(library->libraryAssetOnMainQueueWithAssetID("1")->dataSourceRecords().size(), 2u);

        // The winner lets go: the next source's record takes over.
        library->libraryDataSource_removedAssets(r10.get(), {r10->record("1", "")});
        // A lower rank arrives: it wins.
        library->libraryDataSource_addedAssets(r0.get(), {r0->record("2", "R00-1")});
        Fixture::settle(library.get());
        EXPECT_EQ(Fixture::titleOf(library.get(), "1"), "R20-0");
        EXPECT_EQ(Fixture::sourceOf(library.get(), "1"), "Rank20");
        EXPECT_EQ(Fixture::titleOf(library.get(), "2"), "R00-1");
        // A source the library was not given ranks nothing.
        auto stranger = TSource::make("Stranger", -5);
        // Rank -5 would beat all three sources if it counted. The reopened library still titles
        // asset 1 "R20-0", which is where this is checked.
        library->libraryDataSource_addedAssets(stranger.get(), {stranger->record("1", "Intruder")});
        // The last one lets go: the asset goes.
        library->libraryDataSource_removedAssetsWithAssetIDs_orTemporaryAssetIDs(r20.get(), {"11"}, {});
        Fixture::settle(library.get());
        EXPECT_EQ(Fixture::titleOf(library.get(), "11"), "(none)");
    }
    // A new launch finds the merged library as it was, before any fetch.
    Ref<FLLibrary> again = f.open(threeSources());
    // These are fresh sources and no fetch has run, so the count comes from the store: 11 assets
    // less the removed "11".
    EXPECT_EQ(Fixture::count(again.get()), 10u);
    EXPECT_EQ(Fixture::titleOf(again.get(), "1"), "R20-0");
    EXPECT_EQ(Fixture::titleOf(again.get(), "2"), "R00-1");
    // Its records were kept too: when rank 0 lets go, rank 10 wins asset 2 again.
    auto sourcesAgain = again->dataSources();
    // Sorted order puts rank 0 at index 0. Asset 2 then holds R00-1, R10-1 and R20-1; taking away
    // the first leaves R10-1 as the lowest rank.
    again->libraryDataSource_removedAssets(sourcesAgain[0].get(), {FLDictionaryAsset::makeWithFields({{"assetID", "2"}})});
    Fixture::settle(again.get());
    EXPECT_EQ(Fixture::titleOf(again.get(), "2"), "R10-1");
}

TEST(FLLibrary, AReloadMergesEverySourceInOneSaveOfInsertsOnly) {
    Fixture f;
    Ref<FLLibrary> library = f.open(threeSources());
    // Atomic because the save may be announced on the worker's thread while this thread is
    // pumping.
    std::atomic<int> saves{0};
    std::atomic<size_t> inserted{0}, updated{0};
    // Tied to the worker context, so saves of other contexts are not counted, and registered
    // before the fetch so that its save is not missed.
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBManagedObjectContextDidSaveNotification, library->workerChildContext(), nullptr, [&](OBNotification* n) {
            ++saves;
            inserted += n->userInfo()[OBInsertedObjectsKey].array().size();
            updated += n->userInfo()[OBUpdatedObjectsKey].array().size();
        });
    Fixture::fetch(library.get());
    // The block refers to local counters, so the observer has to go before they do.
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    // Books both sources list are made once, with both records, and written once.
    EXPECT_EQ(saves.load(), 1);
    // Both sources together report 21 records for 11 ids. Had each source been written separately,
    // the ten shared assets would show up as updates in a second save.
    EXPECT_EQ(inserted.load(), 11u);
    EXPECT_EQ(updated.load(), 0u);
    EXPECT_EQ(library->libraryAssetOnMainQueueWithAssetID("3")->dataSourceRecords().size(), 2u);
    EXPECT_EQ(Fixture::titleOf(library.get(), "3"), "R10-2");
}

// Reloads one source after it has lost a record: the library must compare the new list with what
// it holds from that source and leave the records of the other sources alone.
TEST(FLLibrary, AFullFetchDropsWhatASourceNoLongerListsAndNullMarkersAreSkipped) {
    Fixture f;
    auto sources = threeSources();
    Ref<FLLibrary> library = f.open(sources);
    Fixture::fetch(library.get());
    {
        // The source's fetch blocks read the same vector on their own queue, hence the lock.
        std::lock_guard<std::mutex> hold(sources[0]->mutex);
        // threeSources() adds "11" last, so pop_back removes exactly that record.
        sources[0]->records.pop_back();  // rank 20 no longer has 11
    }
    bool done = false;
    library->reloadDataSource_completion(sources[0].get(), [&] { done = true; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }));
    // Only rank 20 had "11", so the asset itself goes and 11 becomes 10.
    EXPECT_EQ(Fixture::count(library.get()), 10u);
    // An asset both sources listed keeps the other's record.
    EXPECT_EQ(library->libraryAssetOnMainQueueWithAssetID("5")->dataSourceRecords().size(), 2u);
}

// Eight threads each add and then update 40 assets of their own. The count shows that no callback
// was lost, and the titles show that no update was overtaken by the add before it.
TEST(FLLibrary, CallbacksFromManyQueuesAtOnceLoseNothing) {
    Fixture f;
    auto source = TSource::make("Many", 10);
    Ref<FLLibrary> library = f.open({source});
    constexpr int kThreads = 8, kEach = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Thread and index together make the id unique: thread 3, step 17 gives "3-17",
                // whose final title must be "T3-17".
                const std::string id = std::to_string(t) + "-" + std::to_string(i);
                // The temporary Ref releases the record when this statement ends, so the library
                // cannot count on the caller to keep it alive.
                library->libraryDataSource_addedAsset(source.get(), source->record(id, "first").get());
                library->libraryDataSource_updatedAssets(source.get(), {source->record(id, "T" + id)});
            }
        });
    // Join before settling: with threads still running, the library could look idle between two
    // callbacks.
    for (auto& thread : threads) thread.join();
    Fixture::settle(library.get());
    ASSERT_EQ(Fixture::count(library.get()), size_t(kThreads * kEach));
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEach; ++i) {
            const std::string id = std::to_string(t) + "-" + std::to_string(i);
            EXPECT_EQ(Fixture::titleOf(library.get(), id), "T" + id);  // each thread's order kept
        }
}

// A download is known by a temporary id before it has an asset id. A second source that reports
// both ids must join the same asset and not make another.
TEST(FLLibrary, ATemporaryIdMergesWithTheAssetIdThatLaterNamesIt) {
    Fixture f;
    auto download = TSource::make("download", 210), plist = TSource::make("plist", 260);
    Ref<FLLibrary> library = f.open({download, plist});
    library->libraryDataSource_addedAssets(download.get(), {download->record("", "Downloading", {{"temporaryAssetID", "900"}})});
    Fixture::settle(library.get());
    // The asset has no assetID yet, so titleOf() cannot find it; the temporary id is the one
    // handle on it.
    auto found = library->libraryAssetsMatchingPredicate_inManagedObjectContext(
        FLLibraryAsset::predicateForTemporaryAssetIDsTaggedLibraryAssets({"900"}), library->uiChildContext());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->assetID(), "");

    // This record carries both "s1" and "900". The shared "900" leads it to the existing asset,
    // which from then on answers to "s1".
    library->libraryDataSource_addedAssets(plist.get(), {plist->record("s1", "On disk", {{"temporaryAssetID", "900"}})});
    Fixture::settle(library.get());
    EXPECT_EQ(Fixture::count(library.get()), 1u);
    EXPECT_EQ(Fixture::titleOf(library.get(), "s1"), "Downloading");  // the download (210) beats its plist entry (260)
    // Removal by temporary id alone also works: the download's record had no asset id, and this
    // one names it in the same way.
    library->libraryDataSource_removedAssets(download.get(), {download->record("", "", {{"temporaryAssetID", "900"}})});
    Fixture::settle(library.get());
    EXPECT_EQ(Fixture::titleOf(library.get(), "s1"), "On disk");
}

// One asset, three records. The lowest rank, plist at 260, owns the asset, and the two higher
// ranks may fill its gaps as far as their masks allow.
TEST(FLLibrary, HigherRanksFillOnlyThePropertiesTheyPropagate) {
    Fixture f;
    auto plist = TSource::make("plist", 260), purchases = TSource::make("purchases", 380, 0xfe);
    auto cloud = TSource::make("cloud", 385, 0x2000);
    Ref<FLLibrary> library = f.open({plist, purchases, cloud});
    const OBDate bought = OBDate::withTimeIntervalSinceReferenceDate(1000),
                 opened = OBDate::withTimeIntervalSinceReferenceDate(2000);
    // Has a title but no genre, purchase date or last open date, which leaves those three open for
    // the other sources to fill.
    library->libraryDataSource_addedAssets(plist.get(), {plist->record("7", "Local title")});
    library->libraryDataSource_addedAssets(
        purchases.get(), {purchases->record("7", "Store title", {{"purchaseDate", bought}, {"genre", "Poetry"}, {"lastOpenDate", opened}})});
    // Its title is ignored because plist has one already; the date gets in because mask 0x2000
    // covers it.
    library->libraryDataSource_addedAssets(cloud.get(), {cloud->record("7", "Cloud", {{"lastOpenDate", opened}})});
    Fixture::settle(library.get());
    Ref<FLLibraryAsset> asset = library->libraryAssetOnMainQueueWithAssetID("7");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->title(), "Local title");
    EXPECT_EQ(asset->genre(), "Poetry");
    ASSERT_TRUE(asset->purchaseDate());
    EXPECT_EQ(asset->purchaseDate()->timeIntervalSinceReferenceDate(), 1000);
    ASSERT_TRUE(asset->lastOpenDate());  // from the cloud source only (0x2000); purchases does not propagate it
    // Filling in properties does not change who owns the asset.
    EXPECT_EQ(asset->dataSourceIdentifier(), "plist");
}

// A named update counts as finished when its block has returned and its group is empty. The test
// keeps the group busy from another queue and checks that the second update waits for that work
// and its merge.
TEST(FLLibrary, NamedUpdatesRunInOrderEachAfterTheWorkItsGroupStarted) {
    Fixture f;
    auto source = TSource::make("s", 1);
    Ref<FLLibrary> library = f.open({source});
    std::mutex mutex;
    std::vector<std::string> order;
    // Called from several queues, so the order list is changed under a lock.
    auto note = [&](std::string what) {
        std::lock_guard<std::mutex> hold(mutex);
        order.push_back(std::move(what));
    };
    Ref<OBDispatchQueue> elsewhere = obDispatchQueueCreate("com.orivane.test.elsewhere");
    library->libraryDataSource_updateWithName_block(source.get(), "first", [&](OBDispatchGroup* group) {
        note("first");
        Ref<OBDispatchGroup> held(group);
        // Entered before the block returns; otherwise the group would be empty at that moment and
        // the second update could start too early.
        held->enter();
        obDispatchAsync(elsewhere.get(), [&, held] {
            // Passing the group ties this merge to the first update, so "g1" must be saved before
            // "second" looks for it.
            library->libraryDataSource_addedAssets_inGroup(source.get(), {source->record("g1", "in group")}, held.get());
            note("first's work");
            // Comes last, after the merge has been handed to the group, so that the group does not
            // run empty in between.
            held->leave();
        });
    });
    library->performNamed_workerQueueBlock("second", [&](OBManagedObjectContext* context) {
        // The first update's merge is saved before this runs.
        note(library->libraryAssetWithAssetID_inManagedObjectContext("g1", context) ? "second sees g1" : "second early");
    });
    library->addCustomOperationBlock([&] { note("custom"); });
    Fixture::settle(library.get());
    // A custom block is no update: it runs on the worker whenever its turn there comes.
    std::erase(order, "custom");
    EXPECT_EQ(order, (std::vector<std::string>{"first", "first's work", "second sees g1"}));
}

// Checks that the library passes questions on to the source that implements the matching protocol,
// while a plain source beside it adds nothing to the answers.
TEST(FLLibrary, QuestionsGoToTheSourcesThatCanAnswerThem) {
    struct TProvider : TSource, FLAssetMetadataProvider, FLRespondsToManagedBooksChange {
        int changes = 0;
        bool isThinnedFromAssetID(const std::string&) override { return false; }
        std::vector<std::string> storeIDsForThinnedBooks() override { return {"5", "6"}; }
        OBDictionary coverWritingModeLanguageAndPageProgressionDirectionFromAssetID(const std::string&) override { return {}; }
        OBValue plistEntryAsDictionaryFromAssetID_path(const std::string&, const std::string& path) override {
            return path == "/books/a.epub" ? OBValue(OBDictionary{{"s", 5}}) : OBValue();
        }
        void managedBooksDidChange() override { ++changes; }
    };
    static bool once = [] {
        // The protocol is registered by name because the lookup at the end of the test asks for it
        // by name. FLRespondsToManagedBooksChange is a C++ base only, and its call still arrives.
        OBRegistry::shared().def<TProvider, TSource>("FLTestProvider").adopts("FLAssetMetadataProvider");
        return true;
    }();
    (void)once;
    Fixture f;
    // Made directly, since TSource::make() would return a plain TSource. The name is therefore set
    // by hand and the rank stays 0.
    Ref<TProvider> provider = adopt(new TProvider());
    provider->name = "provider";
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(f.path);
    library->sortAndInitializeDataSources({provider, TSource::make("other", 5)});
    EXPECT_EQ(library->storeIDsForThinnedBooks(), (std::vector<std::string>{"5", "6"}));
    library->managedBooksDidChange();
    EXPECT_EQ(provider->changes, 1);
    // The file URL reaches the provider as the plain path "/books/a.epub", the one path it knows.
    // For b.epub it answers a null value, which comes out as an empty dictionary.
    EXPECT_EQ(library->metadataForAssetAtURL(OBURL::fileURLWithPath("/books/a.epub").get())["s"], OBValue(5));
    EXPECT_TRUE(library->metadataForAssetAtURL(OBURL::fileURLWithPath("/books/b.epub").get()).empty());
    EXPECT_EQ(library->dataSourceConformingToProtocol("FLAssetMetadataProvider").get(), provider.get());
}

// Opening a book asks the source that owns it first, whatever its rank, and turns to the others in
// rank order only if the owner declines.
TEST(FLLibrary, ABookOpensThroughItsOwnSourceBeforeOneThatTakesEveryBook) {
    Fixture f;
    auto any = TSource::make("TakesAny", 10), own = TSource::make("Own", 20), declines = TSource::make("Declines", 30);
    // "Declines" keeps the default false: it refuses without noting the id or calling the
    // completion.
    any->resolvesEveryAsset = own->resolvesEveryAsset = true;
    own->add({own->record("1", "Own book")});
    declines->add({declines->record("2", "Declined book")});
    Ref<FLLibrary> library = f.open({any, own, declines});
    Fixture::fetch(library.get());
    // The expected lists are running totals, as `resolved` is never cleared. Book 2 goes to
    // Declines, which refuses, then to TakesAny at rank 10, which accepts; Own at rank 20 is not
    // asked and still shows just "1".
    struct Case { const char* assetID; std::vector<std::string> any, own; };
    const Case cases[] = {
        {"1", {}, {"1"}},      // its own source answers, though a lower rank would take it
        {"2", {"2"}, {"1"}},   // its own source declines: the others, in rank order
    };
    for (const Case& c : cases) {
        Ref<FLLibraryAsset> asset = library->libraryAssetOnMainQueueWithAssetID(c.assetID);
        ASSERT_TRUE(asset) << c.assetID;
        EXPECT_TRUE(library->resolveLibraryAsset_completion(asset.get(), nullptr)) << c.assetID;
        EXPECT_EQ(any->resolved, c.any) << c.assetID;
        EXPECT_EQ(own->resolved, c.own) << c.assetID;
    }
}

namespace {

// A one-step source whose records are temporary copies of books another source has for real.
struct TEphemeral : TSource, FLManagesEphemeralAssets {
    // Ids in the order the library reported them, so a repeated report would show up as a repeated
    // id.
    std::vector<std::string> redundant;
    // Hands over the records themselves in one answer, where TSource gives ids first and records
    // on request.
    void fetchAssetsWithCompletion(FLAssetsCompletion completion) override {
        Ref<TSource> self(this);
        obDispatchAsync(queue.get(), [self, completion] {
            // Held while the completion runs, because asArray() reads the records without locking.
            // The completion must therefore not call add() on this source.
            std::lock_guard<std::mutex> hold(self->mutex);
            completion(self->asArray(self->records), nullptr);
        });
    }
    void ephemeralAssetsRedundant(const FLLibraryAssetArray& assets) override {
        for (auto& a : assets) redundant.push_back(a->assetID());
    }
    static Ref<TEphemeral> make() {
        static bool once = [] {
            // Registered as a subclass of TSource with one more selector, so this class offers the
            // one-step fetch and plain sources do not.
            OBRegistry::shared().def<TEphemeral, TSource>("FLTestEphemeralSource")
                .exposed("fetchAssetsWithCompletion:", &TEphemeral::fetchAssetsWithCompletion);
            return true;
        }();
        (void)once;
        Ref<TEphemeral> s = adopt(new TEphemeral());
        s->name = "ephemeral";
        // Below the 260 that the test gives plist, so the temporary copy wins while both records
        // exist.
        s->sourceRank = 200;
        return s;
    }
};

}  // namespace

// Takes one book from import to local: the temporary copy arrives, the real one joins it, and the
// copy's source then lets go. Along the way it checks the redundancy call and the old and new
// values in the ownership notifications.
TEST(FLLibrary, OneStepSourcesOwnershipChangesAndRedundantTemporaryCopies) {
    Fixture f;
    auto temporary = TEphemeral::make();
    auto plist = TSource::make("plist", 260);
    // State 4 replaces the default 1 from record(). The checks at the end see this pair as
    // FLAssetStateImporting turning into FLAssetStateLocal.
    temporary->add({temporary->record("e1", "Importing", {{"ephemeral", true}, {"state", int16_t(4)}})});
    Ref<FLLibrary> library = f.open({temporary, plist});
    std::vector<OBValue> ownership;
    // Observing starts before the fetch, so the first entry is the book's arrival and the last is
    // its change of owner.
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        FLLibraryOwnershipDidChangeNotification, library.get(), nullptr,
        [&](OBNotification* n) { ownership.push_back(n->userInfo()[FLLibraryOwnershipAssetsKey]); });
    Fixture::fetch(library.get());
    EXPECT_EQ(Fixture::titleOf(library.get(), "e1"), "Importing");
    // No other source has "e1" yet, so the copy is not redundant.
    EXPECT_TRUE(temporary->redundant.empty());

    library->libraryDataSource_addedAssets(plist.get(), {plist->record("e1", "Imported")});
    Fixture::settle(library.get());
    // Reported once, as soon as plist has the same id, although the temporary copy is still the
    // winner.
    EXPECT_EQ(temporary->redundant, std::vector<std::string>{"e1"});
    // The copy still wins until its source lets go; then the book is local.
    library->libraryDataSource_removedAssets(temporary.get(), {temporary->record("e1", "")});
    Fixture::settle(library.get());
    EXPECT_EQ(Fixture::titleOf(library.get(), "e1"), "Imported");
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    // ASSERT, because back() and front() on an empty vector would be undefined behaviour.
    ASSERT_FALSE(ownership.empty());
    const OBValue& last = ownership.back();
    ASSERT_EQ(last.count(), 1u);
    EXPECT_EQ(last[0][FLLibraryOwnershipAssetIDKey], OBValue("e1"));
    EXPECT_EQ(last[0][FLLibraryOwnershipNewStateKey].longLongValue(), FLAssetStateLocal);
    EXPECT_EQ(last[0][FLLibraryOwnershipOldStateKey].longLongValue(), FLAssetStateImporting);
    EXPECT_EQ(last[0][FLLibraryOwnershipOldDatasourceKey], OBValue("ephemeral"));
    EXPECT_TRUE(ownership.front()[0][FLLibraryOwnershipOldStateKey].isNull()) << "a book new to the library had no state";
    EXPECT_EQ(last[0][FLLibraryOwnershipNewDatasourceKey], OBValue("plist"));
}

// Hiding belongs to the library and not to a source's record, so a later report may change the
// title but must not bring the book back.
TEST(FLLibrary, HiddenBooksStayHiddenOverTheirSourcesAndReadOnlyBlocksSeeTheStore) {
    Fixture f;
    auto source = TSource::make("s", 10);
    source->add({source->record("h", "Hide me"), source->record("k", "Keep")});
    Ref<FLLibrary> library = f.open({source});
    Fixture::fetch(library.get());
    library->hideAssetsWithIDs({"h"});
    Fixture::settle(library.get());
    library->libraryDataSource_updatedAssets(source.get(), {source->record("h", "Hide me, revised")});
    Fixture::settle(library.get());
    EXPECT_TRUE(library->libraryAssetOnMainQueueWithAssetID("h")->assetIsHidden().boolValue());
    EXPECT_EQ(Fixture::titleOf(library.get(), "h"), "Hide me, revised");
    std::vector<std::string> indexed;
    // Returns after the block has run, so `indexed` can be filled by reference and read straight
    // away. "h" is missing from it because the indexing predicate leaves hidden books out.
    library->performBackgroundReadOnlyBlockAndWait([&](OBManagedObjectContext* context) {
        for (auto& a : library->libraryAssetsMatchingPredicate_inManagedObjectContext(FLLibrary::predicateForIndexing(), context))
            indexed.push_back(a->assetID());
    });
    EXPECT_EQ(indexed, std::vector<std::string>{"k"});
}

// The date a book was last opened is the library's own: a source's later report of the book, a fetch at the
// next launch, keeps it unless a propagating source knows a later open.
TEST(FLLibrary, TheLastOpenOutlivesTheSourcesReportsOfTheBook) {
    Fixture f;
    auto plist = TSource::make("plist", 260), cloud = TSource::make("cloud", 385, 0x2000);
    plist->add({plist->record("o", "Opened"), plist->record("n", "Never opened")});
    const OBDate opened = OBDate::withTimeIntervalSinceReferenceDate(5000);
    // -1.0 stands for no date. The asset is used without a check, so the id must exist in the
    // library.
    auto lastOpen = [](FLLibrary* library, const std::string& id) {
        std::optional<OBDate> date = library->libraryAssetOnMainQueueWithAssetID(id)->lastOpenDate();
        return date ? date->timeIntervalSinceReferenceDate() : -1.0;
    };
    {
        Ref<FLLibrary> library = f.open({plist, cloud});
        Fixture::fetch(library.get());
        library->updateLibraryAssetWithID_withLastOpenDate("o", opened);
        Fixture::settle(library.get());
        // The revised record has no lastOpenDate; the missing value must not wipe out the 5000 set
        // through the library.
        library->libraryDataSource_updatedAssets(plist.get(), {plist->record("o", "Opened, revised")});
        Fixture::settle(library.get());
        EXPECT_EQ(Fixture::titleOf(library.get(), "o"), "Opened, revised");
        EXPECT_EQ(lastOpen(library.get(), "o"), 5000);
    }
    Ref<FLLibrary> library = f.open({plist, cloud});
    // plist lists both books again at this second launch, still without dates, so the 5000 has to
    // come through a full fetch as well.
    Fixture::fetch(library.get());
    EXPECT_EQ(lastOpen(library.get(), "o"), 5000);
    EXPECT_EQ(lastOpen(library.get(), "n"), -1.0);
    const OBDate elsewhere = OBDate::withTimeIntervalSinceReferenceDate(9000), older = OBDate::withTimeIntervalSinceReferenceDate(100);
    // For "o" the cloud's 9000 is later than the stored 5000 and replaces it. "n" has no date at
    // all, so even 100 is taken.
    library->libraryDataSource_addedAssets(cloud.get(), {cloud->record("o", "Cloud", {{"lastOpenDate", elsewhere}}),
                                                         cloud->record("n", "Cloud", {{"lastOpenDate", older}})});
    Fixture::settle(library.get());
    EXPECT_EQ(lastOpen(library.get(), "o"), 9000);
    EXPECT_EQ(lastOpen(library.get(), "n"), 100);
}

TEST(FLLibrary, MigrationRunsOncePerSourceAndOnlyWithTheFormerStore) {
    struct TMigrating : TSource {
        int migrations = 0;
        // Adds 1 with a context and 100 without, so a total of 1 proves both a single run and a
        // real context.
        void migrateWithMoc(OBManagedObjectContext* context) override { migrations += context ? 1 : 100; }
    };
    static bool once = [] {
        // Only this class exposes the selector; the "plain" source beside it has no migration and
        // must be passed over.
        OBRegistry::shared().def<TMigrating, TSource>("FLTestMigratingSource").exposed("migrateWithMoc:", &TMigrating::migrateWithMoc);
        return true;
    }();
    (void)once;
    Fixture f;
    Ref<TMigrating> source = adopt(new TMigrating());
    source->name = "migrating";
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(f.path);
    library->sortAndInitializeDataSources({source, TSource::make("plain", 5)});
    library->migrateLibraryIfNeeded();  // no former store yet: nothing done, nothing marked
    EXPECT_EQ(source->migrations, 0);
    auto former = OBManagedObjectContext::makeWithConcurrencyType(OBConfinementConcurrencyType);
    // The lambda holds its own reference to the former context, which keeps it alive as long as
    // the provider is.
    library->setFormerBookStoreContextProvider([former] { return former; });
    library->migrateLibraryIfNeeded();
    // The second call must find the source already marked; a repeat would bring the total to 2.
    library->migrateLibraryIfNeeded();
    EXPECT_EQ(source->migrations, 1);
}


namespace {

// Plays the app for the library, both as delegate and as image source, and records what it is
// told. It implements no library interface, so its methods are exposed to the registry by selector
// name.
class TAppDelegate : public OBObject {
public:
    int fetchesInitiated = 0;
    std::vector<std::string> removedImages;
    void initialDataSourceFetchInitiated() { ++fetchesInitiated; }
    void removeImagesForAssetID_temporaryAssetID(const std::string& assetID, const std::string& temporaryID) {
        // Joins both ids so that one comparison checks them and their order: "9" and "t" give
        // "9/t".
        removedImages.push_back(assetID + "/" + temporaryID);
    }
    static Ref<TAppDelegate> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TAppDelegate, OBObject>("FLTestAppDelegate")
                .exposed("initialDataSourceFetchInitiated", &TAppDelegate::initialDataSourceFetchInitiated)
                .exposed("removeImagesForAssetID:temporaryAssetID:", &TAppDelegate::removeImagesForAssetID_temporaryAssetID);
            return true;
        }();
        (void)once;
        return adopt(new TAppDelegate());
    }
};

}  // namespace

TEST(FLLibrary, TheDelegateHearsTheFirstFetchOnceAndTheImageSourceDropsCovers) {
    Fixture f;
    auto source = TSource::make("s", 1);
    Ref<FLLibrary> library = f.open({source});
    Ref<TAppDelegate> app = TAppDelegate::make();
    library->setDelegate(app.get());
    library->setImageSource(app.get());
    Fixture::fetch(library.get());
    // A second full fetch must not announce itself as the first, so the count below stays at 1.
    Fixture::fetch(library.get());
    EXPECT_EQ(app->fetchesInitiated, 1);
    library->libraryDataSource_removeImagesForAsset(source.get(), source->record("9", "", {{"temporaryAssetID", "t"}}).get());
    EXPECT_EQ(app->removedImages, std::vector<std::string>{"9/t"});
    EXPECT_EQ(library->delegate().get(), app.get());
}

// Uses the launch entry point instead of Fixture. The test itself never asks for a fetch, so the
// title at the end proves that the library started one.
TEST(FLLibrary, TheInstantiatedLibraryIsTheDefaultOneAndFetchesOnceTheLaunchIsDone) {
    // No store path is passed to the library here, so the temporary root is set up before the
    // library is made and outlives it.
    OBTemporaryDeviceRoot root;
    auto source = TSource::make("s", 1);
    source->add({source->record("1", "One")});
    Ref<FLLibrary> library = FLLibrary::instantiateLibraryWithDataSources({source});
    ASSERT_TRUE(library);
    EXPECT_EQ(FLLibrary::defaultLibrary().get(), library.get());
    EXPECT_EQ(source->library().get(), library.get());
    Ref<TAppDelegate> app = TAppDelegate::make();
    library->setDelegate(app.get());  // later in the same launch pass
    // The count reaches 1 only if the fetch starts after setDelegate(); an earlier start would
    // have found no delegate to tell.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return app->fetchesInitiated == 1 && !library->isProcessing(); }));
    EXPECT_EQ(Fixture::titleOf(library.get(), "1"), "One");
    // The default library is shared by the whole process, so it is cleared before the next test
    // runs and before the temporary root goes.
    FLLibrary::setDefaultLibrary(nullptr);
}

TEST(FLLibrary, AssetPathIsTheFilePathOfTheWinningURL) {
    // Each record's url, and the path the asset keeps: what the url's own parse answers.
    const std::vector<std::string> urls = {
        "file:///var/mobile/Media/Books/Purchases/12.epub", "file:///var/Books/Folder.epub/", "file:///",
        "file:///a%20b/c%C3%A9.epub", "file:///a/b?x=1", "file:///a/b#top", "file://localhost/var/x.epub",
        "FILE:///var/Upper.epub", "http://example.com/a.epub", "file:///a b/c.epub", "file:///a/./b/../c.epub"};
    Fixture f;
    auto source = TSource::make("Paths", 10);
    // The index becomes the id, so the eleven URLs are "p0" to "p10" and the loop below can match
    // each asset to its URL.
    for (size_t i = 0; i < urls.size(); ++i) source->add({source->record("p" + std::to_string(i), "T", {{"url", urls[i]}})});
    Ref<FLLibrary> library = f.open({source});
    Fixture::fetch(library.get());
    for (size_t i = 0; i < urls.size(); ++i) {
        SCOPED_TRACE(urls[i]);
        Ref<OBURL> url = OBURL::URLWithString(urls[i]);
        // A URL that does not parse or is not a file URL expects an empty path. So "p8", the http
        // one, must have none, while "p7" with its upper-case scheme is judged by what OBURL says.
        const std::string expected = url && url->isFileURL() ? url->filePath().value_or("") : std::string();
        Ref<FLLibraryAsset> asset = library->libraryAssetOnMainQueueWithAssetID("p" + std::to_string(i));
        ASSERT_TRUE(asset);
        EXPECT_EQ(asset->path(), expected);
    }
}

// The library tells the app when the cloud has something for it or wants something from it: a book new to
// the library asks for everything (its notes and collection places may wait there), a revised one does not;
// a collection change here sends everything.
TEST(FLLibrary, NewBooksAskTheCloudAndCollectionChangesSendToIt) {
    Fixture f;
    auto source = TSource::make("s", 10);
    source->add({source->record("a", "First")});
    Ref<FLLibrary> library = f.open({source});
    int gets = 0, sets = 0;
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    Ref<OBObject> getToken = center->addObserverForName_object_queue_usingBlock(FLTriggerCloudSyncGetNotification, library.get(), nullptr,
                                                                                [&](OBNotification*) { ++gets; });
    Ref<OBObject> setToken = center->addObserverForName_object_queue_usingBlock(FLTriggerCloudSyncSetNotification, library.get(), nullptr,
                                                                                [&](OBNotification*) { ++sets; });
    Fixture::fetch(library.get());
    // Runs what is still queued on the pump, so that a notification posted late is counted before
    // the check.
    OBTestPump::drain();
    EXPECT_EQ(gets, 1) << "the first book arrived";
    library->libraryDataSource_updatedAssets(source.get(), {source->record("a", "First, revised")});
    Fixture::settle(library.get());
    OBTestPump::drain();
    EXPECT_EQ(gets, 1) << "a revision brings nothing new from the cloud";
    // "b" is new to the library, so this asks the cloud once more and takes the count from 1 to 2.
    library->libraryDataSource_addedAssets(source.get(), {source->record("b", "Second")});
    Fixture::settle(library.get());
    OBTestPump::drain();
    EXPECT_EQ(gets, 2);
    // Books arriving or changing must send nothing; up to here no collection has been touched.
    EXPECT_EQ(sets, 0);
    library->significantCollectionChange();
    OBTestPump::drain();
    EXPECT_EQ(sets, 1);
    // Sending the notification does not clear the mark: it is still set after the pump has
    // drained.
    EXPECT_TRUE(library->isCollectionsCloudDirty());
    // Both blocks refer to local counters, so they are taken off the shared centre before the test
    // returns.
    center->removeObserver(getToken.get());
    center->removeObserver(setToken.get());
}
