/*
 * Runs the asset post processor against a local store fixture and checks which library books
 * receive isExplicit from it. PostFixture writes a scenario file, starts the store from it and
 * builds the processor over the fixture's library and the store's URL bag. A test then adds books,
 * runs a pass and waits until processor and library are quiet before it reads values back.
 * qDownloadingStoreIDs shows which store IDs count as asked for. The tests cover the written
 * flags, a failing store, the notification that starts a pass, and how the saves of a pass are
 * divided.
 */
#include "FLLibraryAssetPostProcessor.h"

#include "FLLibraryServicesTesting.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBStoreKeys.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishing.h"

#include <fstream>
#include <mutex>
#include <memory>

namespace {

struct PostFixture : servicestest::LibraryFixture {
    // Members are destroyed in reverse order of declaration, so the processor goes first and the
    // store it asks goes last of the three.
    std::unique_ptr<VSTestStoreBag> store;
    Ref<DXUserPublishing> publishing;
    Ref<FLLibraryAssetPostProcessor> processor;

    // The store knows 1001 (explicit), 1002 (not) and 1003 (no flag given), and the `more` items (JSON, each after a comma).
    void startStore(const std::string& more = "") {
        const std::string scenario = root.path() + "/scenario.json";
        // The temporary stream closes at the end of this statement, so the scenario is complete on
        // disk before the store is started with its path.
        std::ofstream(scenario) << R"({"accounts": [{"dsid": 1, "orivaneId": "a@example.com", "password": "p"}],
            "items": [{"itemId": 1001, "title": "Explicit", "metadata": {"isExplicit": true}},
                      {"itemId": 1002, "title": "Clean", "metadata": {"isExplicit": false}},
                      {"itemId": 1003, "title": "Unrated"})" << more << "]}";
        store = std::make_unique<VSTestStoreBag>(std::string(VYN_BINARY_DIR) + "/bin/store-fixture",
                                                 OBDictionary{{"storeplatform-lookup-url", OBValue("/store/storeplatform-lookup-url")}},
                                                 std::vector<std::string>{"--scenario", scenario});
        ASSERT_TRUE(store->isRunning()) << store->firstLine();
        publishing = DXUserPublishing::makeWithURLBag(store->bag());
        processor = FLLibraryAssetPostProcessor::initWithLibrary_userPublishing(library.get(), publishing.get());
    }
    // Store books not on the device, without the flag.
    void addStoreBooks(const std::vector<std::string>& storeIDs) {
        // Store ID "1001" becomes asset "A1001". isExplicit is left out, so it reads as null until
        // a pass writes it, and the tests recognise an untouched book by that.
        std::vector<std::pair<std::string, OBDictionary>> books;
        for (const std::string& id : storeIDs)
            books.push_back({"A" + id, OBDictionary{{"title", id}, {"storeID", id}, {"state", int16_t(FLAssetStateCloud)}}});
        add(books);
    }
    void pass() {
        processor->performPostProcessing();
        idle();
    }
    // Needs startStore to have run, since the processor is made there. Both conditions must hold
    // at once: no pass is pending, and the library has finished its own processing.
    void idle() { ASSERT_TRUE(OBTestPump::runUntil([&] { return processor->pendingPasses() == 0 && !library->isProcessing(); })); }
};

}  // namespace

TEST(FLLibraryAssetPostProcessor, StoreBooksTakeTheExplicitFlagOfTheirProfilesOnce) {
    PostFixture f;
    f.startStore();
    f.addStoreBooks({"1001", "1002", "1003", "4040"});
    f.pass();
    EXPECT_TRUE(f.value("A1001", "isExplicit").boolValue());
    // isNumber tells a written false from a flag that was never written.
    EXPECT_TRUE(f.value("A1002", "isExplicit").isNumber());
    EXPECT_FALSE(f.value("A1002", "isExplicit").boolValue());
    EXPECT_FALSE(f.value("A1003", "isExplicit").boolValue());
    EXPECT_TRUE(f.value("A4040", "isExplicit").isNull());  // the store does not know it: left for the next launch
    EXPECT_EQ(f.processor->qDownloadingStoreIDs(), (std::set<std::string>{"1001", "1002", "1003", "4040"}));
    // A second pass asks for nothing more.
    f.pass();
    EXPECT_EQ(f.processor->qDownloadingStoreIDs().size(), 4u);
}

TEST(FLLibraryAssetPostProcessor, AFailedRequestLeavesEveryBookToBeAskedAgain) {
    PostFixture f;
    f.startStore();
    // Every lookup fails from the start: a pass the book's coming starts fails as the asked one does.
    ASSERT_EQ(OBTestProcess::run({"/usr/bin/curl", "-s", "-X", "POST", "-d",
                                  R"({"path": "/store/storeplatform-lookup-url", "status": 500, "count": 100})",
                                  f.store->base() + "/_fixture/fault"})
                  .status,
              0);
    f.addStoreBooks({"1001"});
    f.pass();
    EXPECT_TRUE(f.value("A1001", "isExplicit").isNull());
    // IDs of a failed request do not stay in the set, which is what lets a later pass ask for them
    // again.
    EXPECT_TRUE(f.processor->qDownloadingStoreIDs().empty());
}

TEST(FLLibraryAssetPostProcessor, OnlyABookNewToTheLibraryStartsAPass) {
    PostFixture f;
    f.addStoreBooks({"1002"});
    f.startStore();  // after the books came: it has heard nothing yet
    // Posts an ownership change for A1002 by hand. The old data source key is present when
    // hadSource is true; without it the processor takes the book as new and starts a pass.
    auto tell = [&](bool hadSource) {
        OBDictionary change{{std::string(FLLibraryOwnershipAssetIDKey), "A1002"}, {std::string(FLLibraryOwnershipNewStateKey), int64_t(3)}};
        if (hadSource) change.set(std::string(FLLibraryOwnershipOldDatasourceKey), "com.orivane.test.source");
        OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
            FLLibraryOwnershipDidChangeNotification, f.library.get(),
            OBDictionary{{std::string(FLLibraryOwnershipAssetsKey), OBValue(OBArray{OBValue(change)})}});
        f.idle();
    };
    tell(true);
    EXPECT_TRUE(f.processor->qDownloadingStoreIDs().empty());
    tell(false);
    EXPECT_EQ(f.processor->qDownloadingStoreIDs(), std::set<std::string>{"1002"});
    EXPECT_FALSE(f.value("A1002", "isExplicit").isNull());
}

// The books of one pass are saved as their profiles are written: every 10 profiles, then the rest.
TEST(FLLibraryAssetPostProcessor, TwentyFiveProfilesAreSavedAfterTheTenthTheTwentiethAndAtTheEnd) {
    PostFixture f;
    std::string items;
    std::vector<std::string> ids;
    for (int i = 0; i < 25; ++i) {
        ids.push_back(std::to_string(2000 + i));
        // Each item starts with a comma because startStore appends the text right after its three
        // fixed items.
        items += R"(, {"itemId": )" + ids.back() + R"(, "title": "Book", "metadata": {"isExplicit": true}})";
    }
    f.startStore(items);
    f.addStoreBooks(ids);
    // The observer block may run on whichever thread saves, so the counts are written and compared
    // under this lock.
    std::mutex lock;
    std::vector<size_t> updated;  // per save of the pass's context
    Ref<OBObject> observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBManagedObjectContextDidSaveNotification, nullptr, nullptr, [&](OBNotification* n) {
            auto* context = dynamic_cast<OBManagedObjectContext*>(n->object());
            // The observer is registered for no particular object, so saves of other contexts
            // arrive too; the name picks out those of the pass.
            if (!context || context->name() != "FLLibraryAssetPostProcessor") return;
            std::lock_guard hold(lock);
            updated.push_back(n->userInfo()[std::string(OBUpdatedObjectsKey)].count());
        });
    f.pass();
    // Removed before lock and updated go out of scope, since the block refers to both.
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
    for (const std::string& id : ids) EXPECT_TRUE(f.value("A" + id, "isExplicit").boolValue()) << id;
    std::lock_guard hold(lock);
    // 25 profiles give saves of 10, 10 and the remaining 5.
    EXPECT_EQ(updated, (std::vector<size_t>{10, 10, 5}));
}
