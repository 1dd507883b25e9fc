/*
 * Runs the indexer over a test library and checks what reaches the index by reading the index's
 * store directly. The fixture opens one store file, and each indexer it makes works on the same
 * path, so a test can also plant items, client state or reindex requests that the indexer then
 * meets. A test usually adds books, runs a first pass to its completion, changes the library and
 * pumps until the store shows the result. Timing is handled either by shortening the gathering
 * delay or by moving a manual clock.
 */
#include "FLLibraryIndexer.h"

#include "FLLibraryIndexerThumbnails.h"
#include "FLLibraryServicesTesting.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/dispatch/OBClock.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/vxcommoncore/VXCoalescingCallBlock.h"
#include "platform/system/searchindex/PSSearchAttributeSet.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/searchindex/PSSearchIndexStore.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include <atomic>
#include <set>

namespace {

// The indexer's index, the direct store calls and the reindex notification have to name the same
// app, or the two sides would not meet.
constexpr const char* kApp = "com.orivane.folians";

struct IndexFixture : servicestest::LibraryFixture {
    explicit IndexFixture(Ref<fltest::TSource> given = nullptr) : LibraryFixture(std::move(given)) {}
    // Declared before the store because members are initialised in order and opening the store
    // needs the path.
    std::string storePath = root.path() + "/index.sqlite";
    Ref<PSSearchIndexStore> store = PSSearchIndexStore::open(storePath);

    Ref<FLLibraryIndexer> indexer() {
        return FLLibraryIndexer::makeWithLibrary_index(library.get(),
                                                       PSSearchIndex::initWithName_bundleIdentifier("Library", kApp, storePath));
    }
    // Returns once the pass's completion has run, so the store can be checked right after. The
    // flag is atomic because the completion may come on another thread, and a failed ASSERT leaves
    // only this function, not the calling test.
    static void run(FLLibraryIndexer* indexer) {
        std::atomic<bool> done{false};
        indexer->continueIndexingWithCompletion([&] { done = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
    }
    std::set<std::string> indexed() {
        std::set<std::string> ids;
        for (const auto& item : store->items(kApp, "Library")) ids.insert(item->uniqueIdentifier());
        return ids;
    }
    // Searches by text as a user would, while indexed() lists the items whatever their text.
    std::set<std::string> found(const std::string& text) {
        std::set<std::string> ids;
        for (const auto& item : store->query(kApp, text)) ids.insert(item->uniqueIdentifier());
        return ids;
    }
    OBValue storedState() {
        auto data = store->clientState(kApp, "Library");
        return data ? OBJSONSerialization::JSONObjectWithData_options_error(*data, 0, nullptr) : OBValue();
    }
    void storeState(const OBValue& state) {
        // State is stored along with a change, so an announcement of the made-up id "-" carries it
        // and no item is added.
        PSSearchIndexChange none{PSSearchIndexChange::Kind::Announce, {}, {"-"}};
        ASSERT_TRUE(store->apply(kApp, "Library", {none},
                                 OBJSONSerialization::dataWithJSONObject_options_error(state, 0, nullptr).value()));
    }
    // Books "B<n>" added at 1,000 + n seconds since 1970 (the ones named in `sameDate` at 2,000).
    void addBooks(int count, std::set<int> sameDate = {}) {
        std::vector<std::pair<std::string, OBDictionary>> books;
        for (int n = 1; n <= count; ++n)
            books.push_back({"B" + std::to_string(n), OBDictionary{{"title", "Title " + std::to_string(n)}, {"author", "Author"}}});
        add(books);
        // The dates are set once the books exist, since they decide where a resumed pass begins:
        // B3 gets 1,003, or 2,000 when 3 is in the set.
        for (int n = 1; n <= count; ++n)
            set("B" + std::to_string(n),
                {{kFLLibraryAssetCreationDateKey, OBValue(OBDate::withTimeIntervalSince1970(sameDate.count(n) ? 2000 : 1000 + n))}});
    }
};

}  // namespace

TEST(FLLibraryIndexer, AFirstPassIndexesEveryIndexableBookByTitleAndAuthorWithBoundedTexts) {
    IndexFixture f;
    // Well over the 1,024 bytes allowed below, so the title has to be cut for the test to pass.
    const std::string longTitle(5000, 'x');
    f.add({{"1001", OBDictionary{{"title", "The Salt Road: A Novel"}, {"author", "Mira Vance"}, {"genre", "Fiction"}}},
           {"1002", OBDictionary{{"title", longTitle}, {"author", "Other"}}},
           {"cloud", OBDictionary{{"title", "Cloud Only"}, {"state", int16_t(FLAssetStateCloud)}}},
           {"bad id\n", OBDictionary{{"title", "Odd Id"}}}});
    Ref<FLLibraryIndexer> indexer = f.indexer();
    IndexFixture::run(indexer.get());

    // The cloud book is left out for its state and the last one for the space and line break in
    // its id.
    EXPECT_EQ(f.indexed(), (std::set<std::string>{"1001", "1002"}));
    EXPECT_EQ(f.found("Salt Road"), std::set<std::string>{"1001"});
    EXPECT_EQ(f.found("Mira Vance"), std::set<std::string>{"1001"});
    for (const auto& item : f.store->items(kApp, "Library")) {
        PSSearchAttributeSet* set = item->attributeSet();
        EXPECT_EQ(set->itemContentType(), "com.orivane.Folians.glowseek.libraryitem");
        EXPECT_LE(set->title().size(), 1024u);
        EXPECT_EQ(set->valueForAttribute("identifier").string(), item->uniqueIdentifier());
        if (item->uniqueIdentifier() == "1001") {
            // The display name drops the subtitle from the colon on, while the search above still
            // finds the book.
            EXPECT_EQ(set->displayName(), "The Salt Road");
            EXPECT_EQ(set->valueForAttribute("genre").string(), "Fiction");
            EXPECT_TRUE(set->valueForAttribute("addedDate").isDate());
        }
    }
    const OBValue state = f.storedState();
    EXPECT_TRUE(state["hash"].isString());
    EXPECT_TRUE(state["date"].isNumber());
    EXPECT_TRUE(indexer->lastBatchDate().has_value());
}

TEST(FLLibraryIndexer, TheStoredStateDecidesWhatAResumedPassIndexes) {
    struct Case {
        const char* name;
        bool rightHash;
        std::optional<double> date;
        std::set<std::string> expected;
    };
    // B1 to B5 carry the dates 1,001 to 1,005. Resuming at 1,003 takes only later books, so B3
    // itself is not indexed again.
    const Case cases[] = {
        {"another hash rebuilds everything", false, 1003, {"B1", "B2", "B3", "B4", "B5"}},
        {"the right hash resumes after the date", true, 1003, {"B4", "B5"}},
        {"the right hash without a date indexes nothing", true, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        IndexFixture f;
        f.addBooks(5);
        // What the index held before: one item, and the state naming how far it got.
        Ref<PSSearchableItem> old = PSSearchableItem::initWithUniqueIdentifier_domainIdentifier_attributeSet(
            "old", "", PSSearchAttributeSet::initWithItemContentType("x"));
        // Written straight to the store, with no state yet. No book has this id, so the item stays
        // only if the pass does not clear the index.
        ASSERT_TRUE(f.store->apply(kApp, "Library", {{PSSearchIndexChange::Kind::Index, {old}, {}}}, std::nullopt));
        OBValue hash = OBValue(std::string("not ours"));
        // The current hash is taken from the indexer's own state for a null item, so the test
        // needs no copy of it to keep up to date.
        if (c.rightHash) hash = OBJSONSerialization::JSONObjectWithData_options_error(
                             FLLibraryIndexer::clientDataFromSearchableItem(nullptr), 0, nullptr)["hash"];
        OBDictionary state{{"hash", hash}};
        if (c.date) state.set("date", *c.date);
        f.storeState(OBValue(state));

        Ref<FLLibraryIndexer> indexer = f.indexer();
        IndexFixture::run(indexer.get());
        std::set<std::string> got = f.indexed();
        // Taking "old" out of the set leaves just the books to compare. It has to survive when the
        // hash matches and to vanish when everything is rebuilt.
        const bool keptOld = got.erase("old") == 1;
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(keptOld, c.rightHash) << c.name;
    }
}

TEST(FLLibraryIndexer, ABatchNeverEndsBetweenBooksAddedAtTheSameMoment) {
    IndexFixture f;
    std::set<int> same;
    // Books 20 to 30 share the date 2,000. A resumed pass takes only books after the stored date,
    // so a batch that ended inside this group would lose the rest of it.
    for (int n = 20; n <= 30; ++n) same.insert(n);
    f.addBooks(30, same);
    Ref<FLLibraryIndexer> indexer = f.indexer();
    IndexFixture::run(indexer.get());
    EXPECT_EQ(f.indexed().size(), 30u);
    // One batch of all 30: its state names the shared date, not the 25th book's.
    EXPECT_EQ(f.storedState()["date"].doubleValue(), 2000);
    EXPECT_EQ(indexer->lastBatchDate()->timeIntervalSince1970(), 2000);
}

TEST(FLLibraryIndexer, SavesAreGatheredAndADeletedBookLeavesTheIndex) {
    IndexFixture f;
    f.add({{"1", OBDictionary{{"title", "First"}}}, {"2", OBDictionary{{"title", "Second"}}}});
    Ref<FLLibraryIndexer> indexer = f.indexer();
    IndexFixture::run(indexer.get());
    // Shortened only after the first pass, so that the saves below are processed in a fraction of
    // a second.
    indexer->coalescingProcessChangedBooks()->setCoalescingDelay(0.3);

    {
        // The library may read the records from other threads, hence the mutex; the inner block
        // releases it before the next add.
        std::lock_guard hold(f.source->mutex);
        f.source->records.erase(f.source->records.begin());
    }
    f.add({{"1", OBDictionary{{"title", "Renamed"}}}, {"3", OBDictionary{{"title", "Third"}}}});
    f.remove("2");
    // Both conditions are needed: the ids alone could match while book 1 still had its old title.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return f.indexed() == std::set<std::string>{"1", "3"} && !f.found("Renamed").empty(); }));
    EXPECT_TRUE(f.found("First").empty());
    // The index announced each change before the save was written.
    const auto announced = f.store->announcements(kApp, "Library");
    EXPECT_NE(std::find(announced.begin(), announced.end(), "2"), announced.end());
}

TEST(FLLibraryIndexer, TheIndexsRequestForGoneItemsDeletesThemAndIsAcknowledged) {
    IndexFixture f;
    f.add({{"1", OBDictionary{{"title", "Kept"}}}});
    Ref<FLLibraryIndexer> indexer = f.indexer();
    IndexFixture::run(indexer.get());
    // An item whose book does not exist, as if a deletion had never reached the index.
    Ref<PSSearchableItem> stale = PSSearchableItem::initWithUniqueIdentifier_domainIdentifier_attributeSet(
        "gone", "", PSSearchAttributeSet::initWithItemContentType("x"));
    ASSERT_TRUE(f.store->apply(kApp, "Library", {{PSSearchIndexChange::Kind::Index, {stale}, {}}}, std::nullopt));

    // The request is recorded before the notification is posted, so that it is there to be found
    // when the indexer's side reacts. It names one gone and one living book to cover both
    // outcomes.
    const int64_t request = f.store->addReindexRequest(kApp, std::vector<std::string>{"gone", "1"});
    PSNotifyCenter::shared()->post(PSSearchIndexReindexNotificationName(kApp));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return f.store->isReindexRequestAcknowledged(request); }));
    EXPECT_EQ(f.indexed(), std::set<std::string>{"1"});
    // Later indexing goes on.
    f.add({{"2", OBDictionary{{"title", "Later"}}}});
    IndexFixture::run(indexer.get());
    EXPECT_EQ(f.indexed(), (std::set<std::string>{"1", "2"}));
}

// Saves are gathered for five seconds from the first: three renames within that time reach the index
// together, when the first one's five seconds are up. A change of a value the index does not hold is
// not even announced.
TEST(FLLibraryIndexer, ThreeSavesWithinFiveSecondsAreOneRunAndOtherValuesAreNotReindexed) {
    IndexFixture f;
    f.add({{"1", OBDictionary{{"title", "One"}}}, {"2", OBDictionary{{"title", "Two"}}}, {"3", OBDictionary{{"title", "Three"}}}});
    Ref<FLLibraryIndexer> indexer = f.indexer();
    IndexFixture::run(indexer.get());
    // Starts after the first pass, which therefore runs on the ordinary clock.
    OBManualClockScope manual;
    // Keeps time from moving while the pump is idle, so only runFor brings the five seconds
    // nearer. Being declared after the manual clock it is destroyed first, which restores the
    // setting while that scope still exists.
    struct StillClock {
        StillClock() { OBClock::shared().setAdvancesWhenIdle(false); }
        ~StillClock() { OBClock::shared().setAdvancesWhenIdle(true); }
    } still;
    auto announcedCount = [&] { return f.store->announcements(kApp, "Library").size(); };

    const size_t before = announcedCount();
    f.set("1", {{"rating", OBValue(int64_t(5))}});
    // Longer than the five seconds, so a run caused by the rating would have shown up by now.
    OBTestPump::runFor(6);
    EXPECT_EQ(announcedCount(), before) << "a rating is not in the index";

    // The renames fall at 0, 1 and 2 seconds, and the loop ends at 3. If each save restarted the
    // delay, the run would come at 7 seconds, not at 5.
    for (const char* id : {"1", "2", "3"}) {
        f.set(id, {{"title", std::string("Renamed ") + id}});
        OBTestPump::runFor(1);
    }
    OBTestPump::runFor(1.5);  // 4.5 s after the first rename
    // Finishes work already queued, so a run that came too early would be seen by the next check.
    OBTestPump::drain();
    EXPECT_TRUE(f.found("Renamed").empty());
    OBTestPump::runFor(1);  // 5.5 s: one run takes all three
    EXPECT_TRUE(OBTestPump::runUntil([&] { return f.found("Renamed") == std::set<std::string>{"1", "2", "3"}; }));
}

namespace {

// Books whose source has a cover for "1" (300 × 450 pixels) and none for any other.
class CoverSource : public fltest::TSource {
public:
    static Ref<CoverSource> make() {
        // The static initialiser registers the class once per process, however many sources are
        // made.
        static bool once = [] {
            fltest::TSource::make("", 0);  // its class first
            OBRegistry::shared()
                .def<CoverSource, fltest::TSource>("FLIndexerTestCoverSource")
                .adopts("FLLibraryDataSource")
                .exposed("fetchAssetIDsWithCompletion:", &CoverSource::fetchAssetIDsWithCompletion)
                .exposed("fetchAssetsWithIDs:completion:", &CoverSource::fetchAssetsWithIDs_completion);
            return true;
        }();
        (void)once;
        // The base's make builds a plain TSource, so this one is created directly and gets its
        // name and rank here.
        Ref<CoverSource> s = adopt(new CoverSource());
        s->name = "com.orivane.test.source";
        s->sourceRank = 10;
        return s;
    }
    // Answers before returning and ignores the size asked for, so the fitting is left to the
    // thumbnail code. Books without a cover get a null answer at once, which spares the test the
    // full cover wait.
    void bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties, double, double, FLCoverCompletion c) override {
        Ref<GFImage> cover;
        if (properties["assetID"].stringValue() == "1")
            cover = GFImage::makeByDrawing({300, 450}, 1, true, [](GFContext&) {});
        if (c) c(cover, nullptr, nullptr);
    }
};

}  // namespace

// Each item's thumbnail is its book's cover fitted into 90 × 60, kept as a file of the app's caches
// under a digest of the id; a book without a cover has none, and a book that leaves takes its file.
TEST(FLLibraryIndexer, ThumbnailsAreTheCoversFittedAndLeaveWithTheirBooks) {
    IndexFixture f{CoverSource::make()};
    f.add({{"1", OBDictionary{{"title", "Covered"}}}, {"2", OBDictionary{{"title", "Bare"}}}});
    Ref<FLLibraryIndexer> indexer = f.indexer();
    IndexFixture::run(indexer.get());
    std::map<std::string, OBValue> thumbnails;
    for (const auto& item : f.store->items(kApp, "Library")) thumbnails[item->uniqueIdentifier()] = item->attributeSet()->valueForAttribute("thumbnailURL");
    // Checked first because operator[] below would insert a null value for a missing item, and
    // book 2 would then pass without being indexed.
    ASSERT_EQ(thumbnails.size(), 2u);
    const std::string path = FLLibraryIndexerThumbnails::pathForAssetID("1");
    EXPECT_EQ(thumbnails["1"].stringValue(), OBURL::fileURLWithPath(path)->absoluteString());
    EXPECT_TRUE(thumbnails["2"].isNull());
    // A search from the end limited to position 0 matches only a prefix, so this checks that the
    // file lies in the thumbnail directory.
    EXPECT_EQ(path.rfind(FLLibraryIndexerThumbnails::directory() + "/", 0), 0u);
    Ref<GFImage> thumbnail = GFImage::makeWithContentsOfFile(path);
    ASSERT_TRUE(thumbnail);
    // The ratio is the smaller of 90/300 = 0.3 and 60/450 = 0.133, so 300 × 450 becomes 40 × 60.
    EXPECT_EQ(std::make_pair(thumbnail->width(), thumbnail->height()), std::make_pair(size_t(40), size_t(60)));

    indexer->coalescingProcessChangedBooks()->setCoalescingDelay(0.1);
    f.remove("1");
    // The file goes with the gathered run that handles the removal, not with the removal itself,
    // hence the pumping.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return !std::filesystem::exists(path); }));
}
