/*
 * Runs the manager against a real library in a temporary directory, filled from a fake source
 * whose records each test replaces. Tests change the records, ask for a rebuild, let the queues
 * settle, then check both the stack returned and what the observer heard. Since rebuilds hop
 * between queues, the helpers poll or settle instead of expecting results at once. A last test
 * covers the library's own cover resolver by identifier.
 */
#include "app/library/booksviews/FLSeriesCoverManager.h"

#include "app/library/booksviews/BCCoverCache+FLLibraryAsset.h"
#include "app/library/booksviews/FLLibrary+BCBookCoverResolving.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/BCSeriesCoverSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {
// Hears the series whose stacks changed.
class TSeriesObserver : public OBObject, public FLSeriesCoverObserver {
public:
    static Ref<TSeriesObserver> make() {
        // The class has to be registered before an instance is made; the static does it once,
        // however many observers the tests create.
        static const bool once = [] {
            OBRegistry::shared().def<TSeriesObserver, OBObject>("TSeriesObserver");
            return true;
        }();
        (void)once;
        return ::make<TSeriesObserver>();
    }
    void seriesCoversForSeriesIdsChanged(const std::set<std::string>& ids) override {
        // Calls arrive on the manager's notify queue while the test thread reads, hence the lock.
        std::lock_guard<std::mutex> hold(lock);
        heard.push_back(ids);
    }
    std::vector<std::set<std::string>> taken() {
        std::lock_guard<std::mutex> hold(lock);
        // Reading also empties the list, so each call returns only what was heard since the
        // previous one.
        return std::exchange(heard, {});
    }
    std::mutex lock;
    std::vector<std::set<std::string>> heard;
};

// A source whose books have covers: an image per book, or an error.
class TCoverSource : public fltest::TSource {
public:
    static Ref<TCoverSource> make() {
        static const bool once = [] {
            fltest::TSource::make("base", 0);  // registers the base class
            OBRegistry::shared().def<TCoverSource, fltest::TSource>("TCoverSource");
            return true;
        }();
        (void)once;
        Ref<TCoverSource> s = adopt(new TCoverSource());
        s->name = "covers";
        s->sourceRank = 300;
        return s;
    }
    void bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties, double, double,
                                                            FLCoverCompletion c) override {
        // Notes which books reached the source, with an empty string for a record that has no
        // asset ID.
        asked.push_back(properties["assetID"].isString() ? properties["assetID"].string() : "");
        // Answers before returning, with an image of 4 by 6 pixels at 4 bytes each, 96 bytes in
        // all.
        if (c) c(GFImage::makeWithPixelBuffer(4, 6, GFBitmapFormat::RGBA, std::vector<uint8_t>(4 * 6 * 4, 255), 16), nullptr, nullptr);
    }
    std::vector<std::string> asked;
};

class FLSeriesCoverManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        source = TCoverSource::make();
        library->sortAndInitializeDataSources({Ref<OBObject>(source)});
    }
    // The default outlives the fixture, so it is removed lest the next test start with it switched
    // on.
    void TearDown() override { OBUserDefaults::standardUserDefaults()->removeObjectForKey(FLSeriesCoverManagerShowAllPurchasesKey); }
    void setBooks(const std::vector<Ref<fltest::TRecord>>& records) {
        {
            // Held only while the records are swapped and released before the reload, so a reader
            // on another thread neither sees a half-changed list nor blocks the reload.
            std::lock_guard<std::mutex> hold(source->mutex);
            source->records = records;
        }
        bool done = false;
        library->reloadDataSource_completion(source.get(), [&] { done = true; });
        // Waits for the completion and for the library to finish processing. A failed ASSERT
        // leaves only this helper, not the calling test.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 30));
    }
    Ref<fltest::TRecord> container(const std::string& series) {
        // The series name serves as asset ID and series ID alike, so invalidating "S1" finds the
        // container and the map's key is "S1" too.
        return source->record(series, "Saga " + series, {{"seriesID", series}, {"contentType", int16_t(5)}});
    }
    Ref<fltest::TRecord> book(const std::string& id, const std::string& series, double key, int16_t state = 1) {
        // The key sets the place in the stack. The default state is that of a purchased book; the
        // tests pass 5 for an offer that must stay off the stack.
        return source->record(id, "Part " + id, {{"seriesID", series}, {"seriesSortKey", key}, {"state", state}});
    }
    std::vector<std::string> booksOf(FLSeriesCoverManager* m, const std::string& series) {
        // The block runs on a background queue. It sets the flag after the last identifier is
        // added, so the test thread reads ids only once the list is complete.
        std::atomic<bool> done = false;
        std::vector<std::string> ids;
        m->withBooksInSeries_performBlockAsync(series, [&](std::vector<Ref<OBObject>> infos) {
            for (auto& i : infos) ids.push_back(dynamic_cast<FLBookCoverInfo*>(i.get())->bookCoverIdentifier());
            done = true;
        });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done.load(); }, 10));
        return ids;
    }
    std::vector<std::set<std::string>> heardAfterSettling(FLSeriesCoverManager* m, TSeriesObserver* o) {
        // One wait is not enough, because a rebuild leaves the sync queue for a background read
        // and comes back later. Four rounds with 0.05 seconds of pumping each give those hops
        // about 0.2 seconds to land.
        for (int i = 0; i < 4; ++i) {
            OBTestPump::runFor(0.05);
            m->waitUntilIdle();
        }
        return o->taken();
    }

    // Declared first and so destroyed last, after the library that has its store inside this
    // directory.
    OBTemporaryDeviceRoot root;
    Ref<FLLibrary> library;
    Ref<TCoverSource> source;
};
}  // namespace

TEST_F(FLSeriesCoverManagerTest, FirstRequestBuildsTheStackAndObserversHearOnlyRealChanges) {
    // The books come out of order on purpose. The offer has key 0 and would lead the stack if it
    // were not filtered out, and b4 is one more than a stack holds.
    setBooks({container("S1"), book("b3", "S1", 3), book("b1", "S1", 1), book("b2", "S1", 2), book("b4", "S1", 4),
              book("offer", "S1", 0, 5)});
    Ref<FLSeriesCoverManager> manager = FLSeriesCoverManager::makeWithLibrary(library.get());
    Ref<TSeriesObserver> observer = TSeriesObserver::make();
    manager->addSeriesCoverObserver(observer.get());
    heardAfterSettling(manager.get(), observer.get());  // the monitor's first report builds what it finds

    manager->invalidateCacheForSeriesId("S1");
    // The result is dropped, but the call empties the observer, so the check for silence further
    // down sees only later reports.
    heardAfterSettling(manager.get(), observer.get());
    // Three purchased books in series order; the store's offer is not stacked.
    EXPECT_EQ(booksOf(manager.get(), "S1"), (std::vector<std::string>{"b1", "b2", "b3"}));
    // The same books again: nobody hears.
    manager->invalidateCacheForSeriesId("S1");
    EXPECT_TRUE(heardAfterSettling(manager.get(), observer.get()).empty());

    // The first book goes: the stack changes and is reported.
    setBooks({container("S1"), book("b3", "S1", 3), book("b2", "S1", 2), book("b4", "S1", 4)});
    manager->invalidateCacheForSeriesId("S1");
    // The monitor may report the reload on its own besides the explicit invalidation, so the test
    // checks the last report and not how many there were.
    auto heard = heardAfterSettling(manager.get(), observer.get());
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(heard.back().count("S1"));
    // With b1 gone, b4 moves up into the third place.
    EXPECT_EQ(booksOf(manager.get(), "S1"), (std::vector<std::string>{"b2", "b3", "b4"}));

    // No purchased book left: the series leaves the map and is reported.
    setBooks({container("S1"), book("offer", "S1", 0, 5)});
    manager->invalidateCacheForSeriesId("S1");
    heard = heardAfterSettling(manager.get(), observer.get());
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(heard.back().count("S1"));

    // A freed observer is dropped, never called.
    observer = nullptr;
    manager->invalidateCacheForSeriesId("S1");
    // The new observer is never added to the manager; the helper merely needs one to read from.
    // The step passes if the rebuild runs through without calling the freed observer.
    heardAfterSettling(manager.get(), TSeriesObserver::make().get());
}

TEST_F(FLSeriesCoverManagerTest, AnUnbuiltSeriesAnswersEmptyThenIsBuiltAndShowAllPurchasesRebuildsEvery) {
    Ref<FLSeriesCoverManager> manager = FLSeriesCoverManager::makeWithLibrary(library.get());
    Ref<TSeriesObserver> observer = TSeriesObserver::make();
    manager->addSeriesCoverObserver(observer.get());
    setBooks({container("S2"), book("c1", "S2", 1)});
    heardAfterSettling(manager.get(), observer.get());
    // A second manager on the same library starts with a map of its own, so nothing the first one
    // built can answer for it. The observer is added to both and hears from either.
    Ref<FLSeriesCoverManager> fresh = FLSeriesCoverManager::makeWithLibrary(library.get());
    fresh->addSeriesCoverObserver(observer.get());
    heardAfterSettling(fresh.get(), observer.get());
    // Identifiers that are not one plain name never reach the library.
    for (const std::string bad : {"", ".", "..", "../S2", "S2/x"}) EXPECT_TRUE(booksOf(fresh.get(), bad).empty()) << bad;
    // Refused identifiers return before a rebuild is queued, so they leave no report behind.
    EXPECT_TRUE(heardAfterSettling(fresh.get(), observer.get()).empty());

    // Changing the default posts the notification that makes the manager queue every container its
    // monitor knows.
    OBUserDefaults::standardUserDefaults()->setBool(true, FLSeriesCoverManagerShowAllPurchasesKey);
    // Gives the notification time to arrive before settling begins.
    OBTestPump::runFor(0.1);
    heardAfterSettling(fresh.get(), observer.get());
    EXPECT_EQ(booksOf(fresh.get(), "S2"), (std::vector<std::string>{"c1"}));
}

TEST_F(FLSeriesCoverManagerTest, TheLibraryResolvesCoversByAssetOrTemporaryIDAndRefusesOtherNames) {
    // The second record has an empty asset ID, so "tmp-7" is the only name that leads to it.
    setBooks({book("b1", "", 0), source->record("", "Downloading", {{"temporaryAssetID", "tmp-7"}})});
    Ref<OBObject> resolverObject = bookCoverResolverForLibrary(library.get());
    auto* resolver = dynamic_cast<FLBookCoverResolving*>(resolverObject.get());
    ASSERT_TRUE(resolver);
    struct Case {
        std::string id;
        bool image;
    };
    // Both kinds of identifier find an image. An unknown name, an empty one and two with path
    // parts must each be answered too, without an image.
    const Case cases[] = {{"b1", true}, {"tmp-7", true}, {"missing", false}, {"", false}, {"..", false}, {"a/b1", false}};
    for (const Case& c : cases) {
        std::atomic<int> answered = 0;
        Ref<GFImage> got;
        resolver->fetchImageForBook_artworkURLTemplate_size_completion(c.id, "", {10, 10}, [&](Ref<GFImage> image) {
            got = image;
            ++answered;
        });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return answered.load() > 0; }, 10)) << c.id;
        // Exactly one answer per request, whether or not the book was found.
        EXPECT_EQ(answered.load(), 1) << c.id;
        EXPECT_EQ(bool(got), c.image) << c.id;
    }
    // The empty string is the asset ID of the record found through "tmp-7"; the four other names
    // add nothing to the list.
    EXPECT_EQ(source->asked, (std::vector<std::string>{"b1", ""})) << "only the found books reach their source";
}
