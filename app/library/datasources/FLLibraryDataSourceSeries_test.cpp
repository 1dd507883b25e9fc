/*
 * Runs the series source against a real series manager and library kept under a temporary root,
 * with a scripted store lookup and a recording artwork cache in place of the outside
 * collaborators. One test reads records, gaps and covers straight from the source. Another follows
 * a store book into the library, out to the lookup and back as further series assets, then through
 * a removal and a renaming. The last counts lookups to tell a new book from one that merely
 * changes source. Results that arrive later are checked only after the pump has let the source's
 * queue and the library finish.
 */
#include "FLLibraryDataSourceSeries.h"

#include "FLLibraryDataSourceIdentifiers.h"
#include "FLLibraryDataSourceTemplate.h"
#include "FLSeriesAsset.h"

#include "app/library/cloudsync/FLCloudSyncManager.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLSeriesItem.h"
#include "platform/frameworks/fllibrary/FLSeriesManager.h"
#include "platform/frameworks/fllibrary/FLSyncUserDefaults.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace {

using Ids = std::vector<std::string>;

// The store as the series manager's lookup sees it: series "5000" holds the template's book 7 and book 5001,
// which the library does not have.
OBArray storeSeries(bool with5001 = true) {
    // The container's "davuId" equals its "seriesId", which is how asset "5000" and series "5000"
    // come to share an id. It carries no sequence fields, hence the empty name and sort key 0
    // expected of its record.
    OBArray items{OBValue::dictionary({{"davuId", "5000"}, {"seriesId", "5000"}, {"isContainer", true}, {"title", "The Saga"},
                                       {"author", "A. Writer"}}),
                  OBValue::dictionary({{"davuId", "7"}, {"seriesId", "5000"}, {"title", "Saga One"}, {"author", "A. Writer"},
                                       {"genre", "Fantasy"}, {"sequenceDisplayName", "Book 1"}, {"sequenceNumber", 1}})};
    if (with5001)
        items.push_back(OBValue::dictionary({{"davuId", "5001"}, {"seriesId", "5000"}, {"title", "Saga Two"},
                                             {"sequenceDisplayName", "Book 2"}, {"sequenceNumber", 2}}));
    return items;
}

// Stands in for the books views' series artwork cache, which the source reaches by name.
class TArtworkCache : public OBObject {
public:
    static Ref<TArtworkCache> make() {
        // The static's initialiser runs once per process, so the class is registered a single time
        // however many fixtures make a cache, and always before the first instance exists.
        static const bool once = [] {
            OBRegistry::shared()
                .def<TArtworkCache, OBObject>("TArtworkCache")
                .exposed("imageForStoreID:", &TArtworkCache::imageForStoreID)
                .exposed("fetchAllImageAssetsIgnoringLocalCache:", &TArtworkCache::fetchAllImageAssetsIgnoringLocalCache);
            return true;
        }();
        (void)once;
        // The leading :: is needed: inside this class a plain make would find the static member
        // above and not the global template.
        return ::make<TArtworkCache>();
    }
    Ref<OBObject> imageForStoreID(const std::string& storeID) {
        // Covers are asked for on the source's queue while the test reads the list from its own
        // thread, so both sides take this lock.
        std::lock_guard hold(lock);
        asked.push_back(storeID);
        // An id without artwork is still recorded above and answers null, with no error.
        return storeID == "5000" ? image : nullptr;
    }
    void fetchAllImageAssetsIgnoringLocalCache(bool ignoring) {
        std::lock_guard hold(lock);
        fetches.push_back(ignoring);
    }
    std::mutex lock;
    Ids asked;
    std::vector<bool> fetches;
    // One object per cache, so a test can compare the delivered image by pointer.
    Ref<OBObject> image = ::make<OBObject>();
};

struct SeriesLibrary {
    // Declared first because the manager's and the library's paths are built from it in the
    // initialisers below.
    OBTemporaryDeviceRoot root;
    Ref<FLSeriesManager> manager = FLSeriesManager::makeWithPath(root.path() + "/Series.plist");
    Ref<FLLibraryDataSourceSeries> source = FLLibraryDataSourceSeries::make();
    Ref<TArtworkCache> artwork = TArtworkCache::make();
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
    // Atomic so that the lookup may run on another thread while a test reads the count or flips an
    // answer.
    std::atomic<int> lookups{0};
    std::atomic<bool> answering{true};
    std::atomic<bool> with5001{true};

    SeriesLibrary() {
        // A static setting that outlives the fixture; the destructor turns it on again for
        // whatever test runs next.
        FLSyncUserDefaults::setAnnotationSyncEnabled(false);
        manager->setLookup([this](const Ids& ids, auto done) {
            // Counted before the offline check, so a failed lookup counts too; the refresh test
            // depends on that.
            ++lookups;
            if (!answering) return done({}, OBError::make("T", 1, "offline"));
            // One id of the series brings all of it: {"1", "7"} answers three items, while {"1",
            // "2"} answers an empty list without an error, which is an answer and not a failure.
            const bool asksSeries =
                std::any_of(ids.begin(), ids.end(), [](const std::string& id) { return id == "7" || id == "5000" || id == "5001"; });
            done(asksSeries ? storeSeries(with5001) : OBArray(), nullptr);
        });
        source->setSeriesManager(manager);
        source->setSeriesArtworkImageCache(artwork);
        source->setCloudSyncManager(FLCloudSyncManager::make());
        // Set here because start hands the sources to the library to be sorted.
        source->setRank(kFLLibraryDataSourceSeriesRank);
    }
    ~SeriesLibrary() { FLSyncUserDefaults::setAnnotationSyncEnabled(true); }

    // Taken by value so the series source can be appended; start({}) therefore runs a library with
    // that source alone. The method must return void for ASSERT_TRUE to compile in it.
    void start(std::vector<Ref<OBObject>> sources) {
        sources.push_back(source);
        library->sortAndInitializeDataSources(sources);
        bool fetched = false;
        library->reloadWithCompletion([&] { fetched = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return fetched && !library->isProcessing(); }, 120));
    }
    // Looked up anew on each call and null when the library holds no such asset, which the waits
    // below use to see books arrive and leave.
    Ref<FLLibraryAsset> asset(const std::string& id) { return library->libraryAssetWithAssetID_inManagedObjectContext(id, library->uiChildContext()); }
    // Until the source's queue and the library have done what was asked of them.
    bool settle(const std::function<bool()>& until = [] { return true; }) {
        // Each pass first waits for an empty block on the source's queue, then looks at the
        // library, and evaluates the condition only once the library is idle. The condition may
        // therefore read assets freely.
        return OBTestPump::runUntil([&] {
            obDispatchSync(source->dispatchQueue(), [] {});
            return !library->isProcessing() && until();
        }, 120);
    }
};

TEST(FLLibraryDataSourceSeries, RecordsAreBuiltFromTheManagersItems) {
    SeriesLibrary s;
    // Asking about "7" alone gives the manager all three items. The lookup answers within the call
    // and nothing is pumped before the fetch, so the items must be there on return.
    s.manager->updateSeriesWithDavuIds({"7"});
    EXPECT_EQ(s.source->identifier(), "com.orivane.folians.FLLibraryDataSourceSeries");
    EXPECT_EQ(s.source->propagateDataProperties(), 126u);

    Ids ids;
    s.source->fetchAssetIDsWithCompletion([&](const Ids& given, Ref<OBError> e) {
        ids = given;
        EXPECT_FALSE(e);
    });
    // The order is not that of the sequence numbers: "5001" is Book 2 yet precedes "7", Book 1, as
    // it would in a comparison of text.
    EXPECT_EQ(ids, (Ids{"5001", "7", "5000"})) << "the items, then the containers";

    FLAssetArray records;
    // Four ids give four slots in the order asked, so the container is at 0 and the book at 3,
    // with the two nulls between them.
    s.source->fetchAssetsWithIDs_completion({"5000", "404", "", "7"}, [&](const FLAssetArray& r, Ref<OBError>) { records = r; });
    ASSERT_EQ(records.size(), 4u);
    EXPECT_FALSE(records[1]) << "an unknown id answers a null in its place";
    EXPECT_FALSE(records[2]) << "so does an empty one";
    auto* container = dynamic_cast<FLSeriesAsset*>(records[0].get());
    auto* book = dynamic_cast<FLSeriesAsset*>(records[3].get());
    ASSERT_TRUE(container && book);
    // The container is visible and typed as such; a book known only through its series is hidden
    // and has no known content type.
    struct Row {
        FLSeriesAsset* record;
        int16_t contentType;
        bool hidden;
        const char* title;
        const char* sequence;
        uint64_t sortKey;
    } rows[] = {{container, FLAssetContentTypeContainer, false, "The Saga", "", 0},
                {book, FLAssetContentTypeUnknown, true, "Saga One", "Book 1", 1}};
    for (const Row& r : rows) {
        EXPECT_EQ(r.record->contentType(), r.contentType) << r.title;
        EXPECT_EQ(r.record->seriesIsHidden().boolValue(), r.hidden) << r.title;
        EXPECT_EQ(r.record->state(), FLAssetStateSeries) << r.title;
        EXPECT_EQ(r.record->title(), r.title);
        EXPECT_EQ(r.record->sortTitle(), r.title);
        EXPECT_EQ(r.record->sequenceDisplayName(), r.sequence);
        EXPECT_EQ(r.record->seriesSortKey().unsignedLongLongValue(), r.sortKey) << r.title;
        EXPECT_EQ(r.record->seriesID(), "5000");
        // Both come from the item's "davuId", so the pair is "5000" for the container and "7" for
        // the book.
        EXPECT_EQ(r.record->storeID(), r.record->assetID());
        EXPECT_EQ(r.record->dataSourceIdentifier(), s.source->identifier());
        EXPECT_FALSE(r.record->isEphemeral());
        EXPECT_EQ(r.record->metadataMigrationVersion(), 0);
    }
    EXPECT_EQ(book->genre(), "Fantasy");
    EXPECT_EQ(container->description().find("FLSeriesAsset (container) <"), 0u);
    // The fields are parted by carriage returns, not newlines, and must be neighbours: a field
    // printed between them would break this match.
    EXPECT_NE(book->description().find("\rseriesID: 5000\rstoreID: 7\rtitle: Saga One\r"), std::string::npos) << book->description();
    EXPECT_EQ(book->description().find("(container)"), std::string::npos);

    // Everywhere else an unknown id gives nothing.
    EXPECT_TRUE(s.source->_arrayOfSeriesAssetsFromDavuIDs_insertNullsForMissingAssets({"404", "", "7"}, false).size() == 1);
    s.start({});
    // The optional tells a completion that was never called from one that answered null; both
    // would fail the assertion below.
    std::optional<Ref<OBObject>> answered;
    s.source->assetForLibraryAsset_completion(s.asset("5001").get(), [&](Ref<OBObject> r, Ref<OBError>) { answered = r; });
    ASSERT_TRUE(answered && *answered);
    EXPECT_EQ(dynamic_cast<FLSeriesAsset*>(answered->get())->title(), "Saga Two");
    EXPECT_FALSE(s.source->resolveLibraryAsset_completion(s.asset("5001").get(), nullptr));

    struct Cover {
        const char* storeID;
        bool image;
    } covers[] = {{"5000", true}, {"5001", false}, {"", false}};
    for (const Cover& c : covers) {
        // Unlike the record fetches, covers are answered on the source's queue. Waiting in each
        // round keeps the captured locals alive for the callback and fixes the order of the ids
        // asked.
        std::atomic<bool> covered{false};
        s.source->bookCoverForLibraryAssetProperties_size_completion({{"storeID", c.storeID}}, 100, 100,
                                                                    [&](Ref<OBObject> image, Ref<OBObject> b, Ref<OBError> e) {
                                                                        EXPECT_EQ(image.get(), c.image ? s.artwork->image.get() : nullptr) << c.storeID;
                                                                        EXPECT_FALSE(b || e);
                                                                        covered = true;
                                                                    });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return covered.load(); })) << c.storeID;
    }
    std::lock_guard hold(s.artwork->lock);
    // The empty id is listed too: the source passes it on to the cache and leaves the answer to
    // it.
    EXPECT_EQ(s.artwork->asked, (Ids{"5000", "5001", ""}));
}

TEST(FLLibraryDataSourceSeries, AStoreBookEnteringBringsItsSeriesIntoTheLibrary) {
    SeriesLibrary s;
    // The template's ids run from "1" to "1000", so they include "7", the one the scripted store
    // places in a series.
    s.start({FLLibraryDataSourceTemplate::make()});
    ASSERT_TRUE(s.settle([&] { return s.asset("5000") && s.asset("5001"); })) << "the series manager was asked and its series came in";
    EXPECT_TRUE(s.source->isListeningForSeriesUpdates());
    // The arrival of "5000" and "5001" must not set off a second lookup, which would make this 2.
    EXPECT_EQ(s.lookups.load(), 1) << "books in no series and known series are not asked again";

    Ref<FLLibraryAsset> container = s.asset("5000");
    EXPECT_EQ(container->contentType(), FLAssetContentTypeContainer);
    EXPECT_EQ(container->title(), "The Saga");
    Ref<FLLibraryAsset> other = s.asset("5001");
    EXPECT_EQ(other->state(), FLAssetStateSeries);
    EXPECT_EQ(other->seriesID(), "5000");

    // The template's book 7 was already held: updated with its series fields, never a second asset.
    Ref<FLLibraryAsset> owned = s.asset("7");
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->state(), FLAssetStateLocal);
    EXPECT_EQ(owned->seriesID(), "5000");
    // One record from the template and one from the series source on a single asset. The state
    // stays local although the series record's own state is FLAssetStateSeries.
    EXPECT_EQ(owned->dataSourceRecords().size(), 2u);
    EXPECT_EQ(s.library->libraryAssetsWithAssetIDsContainedInList_inManagedObjectContext({"7"}, s.library->uiChildContext()).size(), 1u);
    // Only "7" counts here; "5001" is in the same series but is not a local book.
    EXPECT_EQ(s.library->localSeriesBooksForSeriesID_context("5000", s.library->uiChildContext()).size(), 1u);

    // The store drops book 5001 from the series: the library loses it.
    s.with5001 = false;
    s.manager->updateAndRecheckDavuID("5001");
    ASSERT_TRUE(s.settle([&] { return !s.asset("5001"); }));
    EXPECT_TRUE(s.asset("5000"));

    // A renamed series is reported as updated.
    s.manager->setLookup([](const Ids&, auto done) {
        // Answers the container alone whatever was asked, so the wait below looks at nothing but
        // the title of "5000".
        done(OBArray({OBValue::dictionary({{"davuId", "5000"}, {"seriesId", "5000"}, {"isContainer", true}, {"title", "The Saga, Complete"}})}),
             nullptr);
    });
    s.manager->updateAndRecheckDavuID("5000");
    ASSERT_TRUE(s.settle([&] { return s.asset("5000") && s.asset("5000")->title() == "The Saga, Complete"; }));
}

TEST(FLLibraryDataSourceSeries, OnlyABookNewToTheLibraryRefreshesTheSeriesManager) {
    SeriesLibrary s;
    // Done while the lookup still answers, so the manager can give book 7 its series after the
    // store goes offline.
    s.manager->updateSeriesWithDavuIds({"7"});
    s.answering = false;  // from now on every refresh asks again, so each one is counted
    s.start({FLLibraryDataSourceTemplate::make()});
    // The first lookup is the one made directly above and the second comes from loading the
    // library. The baseline is taken only after both, or the load's own lookup would be mistaken
    // for a posted one.
    ASSERT_TRUE(s.settle([&] { return s.lookups.load() >= 2; }));
    const int before = s.lookups.load();

    // Posts an ownership change by hand, with the library as sender and a single entry, then
    // settles so that a stray lookup has time to show in the count.
    auto post = [&](OBDictionary entry) {
        OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
            FLLibraryOwnershipDidChangeNotification, s.library.get(), {{std::string(FLLibraryOwnershipAssetsKey), OBValue(OBArray{OBValue(entry)})}});
        ASSERT_TRUE(s.settle());
    };
    // The old data source key is what marks this entry as a move.
    post({{std::string(FLLibraryOwnershipAssetIDKey), "7"}, {std::string(FLLibraryOwnershipNewStateKey), int64_t(FLAssetStateLocal)},
          {std::string(FLLibraryOwnershipOldDatasourceKey), std::string(kFLLibraryDataSourcePlistSampleIdentifier)}});
    EXPECT_EQ(s.lookups.load(), before) << "a book moving between sources refreshes nothing";
    EXPECT_EQ(s.asset("7")->seriesID(), "5000");

    // The same shape of entry without the old source. Exactly one more than the baseline also
    // confirms that the move above added none.
    post({{std::string(FLLibraryOwnershipAssetIDKey), "9"}, {std::string(FLLibraryOwnershipNewStateKey), int64_t(FLAssetStateLocal)}});
    EXPECT_EQ(s.lookups.load(), before + 1) << "a book without an earlier source refreshes";
}

}  // namespace
