/*
 * Tests the artwork cache end to end: rows saved in a store under a temporary root are downloaded
 * from a test HTTP server and checked as files. The fixture is itself the shared client, so a pass
 * started by the cache reads the fixture's own source. Downloads run on the cache's queue, so
 * tests call settle before they look at files, requests or the notification count. Suspending the
 * queue or holding a response at a gate stops a pass midway, which makes queueing and cancelling
 * observable.
 */
#include "app/library/Purchases/FLTolanoArtworkImageCache.h"

#include "app/library/Purchases/FLTolanoArtworkDownloadOperation.h"
#include "app/library/Purchases/Storage/FLTolanoServerDatabase.h"
#include "app/library/Purchases/Storage/FLTolanoServerInfo.h"
#include "app/library/Purchases/Storage/FLTolanoServerItem.h"
#include "app/library/Purchases/Storage/FLTolanoServerSource.h"
#include "app/library/Purchases/Storage/TolanoVLAPClientServices.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"
#include "platform/frameworks/vxcommoncore/FLReachability.h"
#include "platform/net/OBReachability.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// An opaque white square, four bytes a pixel: a side of 4 gives 64 bytes in rows of 16. Different
// sides give images that a test can tell apart by width.
std::string pngOf(size_t side) {
    std::vector<uint8_t> pixels(side * side * 4, 0xFF);
    return GFImage::makeWithPixels(side, side, GFBitmapFormat::RGBA, pixels.data(), side * 4)->pngData().toString();
}

OBTestHTTPResponse image(const std::string& bytes) {
    OBTestHTTPResponse r = OBTestHTTPResponse::text(bytes);
    r.contentType = "image/png";
    return r;
}

// A signed-in account whose items the cache reads through a client over a store of its own.
class ArtworkTest : public ::testing::Test, public TolanoVLAPClientServices {
protected:
    void SetUp() override {
        // Lets work left over from an earlier test run out before the account and the client are
        // replaced.
        OBTestPump::drain();
        // The same number is the user UID that addItems writes, which ties the rows to the
        // signed-in account.
        BCUserAccount::setStoreAccountID_storeFrontIdentifier(42, {});
        source = FLTolanoServerSource::initWithIdentifier_databaseContainerPath("FLTolanoServerSource",
                                                                                 root.path() + "/store");
        // Must be in place before a pass starts, since a pass without a shared client returns at
        // once.
        TolanoVLAPClientServices::setSharedClient(this);
        cache = FLTolanoArtworkImageCache::make();
        // Bound to this cache as the sender, so a notification posted for another cache is not
        // counted.
        timebombs = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            kTolanoArtworkDidTimebombNotification, cache.get(), nullptr, [this](OBNotification*) { ++timebombCount; });
    }
    void TearDown() override {
        OBNotificationCenter::defaultCenter()->removeObserver(timebombs.get());
        cache->downloadQueue()->cancelAllOperations();
        // Cancelled operations leave the queue only when their turn comes. Waiting for that before
        // the cache is dropped keeps a late completion from writing after the test.
        settle();
        cache = nullptr;
        // The shared client points at this fixture, so it is cleared before the fixture goes away.
        TolanoVLAPClientServices::setSharedClient(nullptr);
        BCUserAccount::setStoreAccountID_storeFrontIdentifier(std::nullopt, {});
    }

    Ref<OBManagedObjectContext> newManagedObjectContext() override { return source->newManagedObjectContext(); }
    Ref<OBFetchRequest> itemsFetchRequest() override { return source->itemsFetchRequest(); }
    // The cache does not call this, so a constant is enough.
    bool resetPoliteTimers() override { return true; }

    // Items of one database; `age` orders purchases (0 is the newest).
    void addItems(const std::vector<std::tuple<std::string, std::optional<std::string>, int>>& items) {
        Ref<OBManagedObjectContext> context = source->newManagedObjectContext();
        Ref<FLTolanoServerInfo> info = FLTolanoServerInfo::initIntoManagedObjectContext(context.get());
        info->setUserUID("42");
        Ref<FLTolanoServerDatabase> database = FLTolanoServerDatabase::initIntoManagedObjectContext(context.get());
        database->setIdentifier("1");
        // Each item reaches its user through the database and then the server info, so all three
        // levels are needed.
        database->setServer(info.get());
        for (const auto& [storeID, url, age] : items) {
            Ref<FLTolanoServerItem> item = FLTolanoServerItem::initIntoManagedObjectContext(context.get());
            item->setStoreID(storeID);
            // Without an address the attribute stays unset, which gives the kind of row a pass
            // skips.
            if (url) item->setArtworkURLString(*url);
            // Each step of age is 1000 seconds: age 0 is 1,000,000,000 and age 3 is 999,997,000,
            // so a larger age sorts later in a pass.
            item->setPurchasedAt(OBDate::withTimeIntervalSince1970(1'000'000'000 - age * 1000));
            item->setDatabase(database.get());
        }
        ASSERT_TRUE(context->save(nullptr));
    }

    // Until the pass's downloads and its last check have run.
    void settle() {
        // The closing block counts as an operation too, so at zero the notification has been
        // posted if there was one. A timeout here returns from settle only: the failure is
        // recorded and the calling test goes on.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return cache->downloadQueue()->operationCount() == 0; }));
    }
    void pass(bool ignoreLocalCache = false) {
        cache->fetchAllImageAssetsIgnoringLocalCache(ignoreLocalCache);
        settle();
    }
    // Answers an empty string for a missing file. The identifier must be a plain file name,
    // because the optional path is used unchecked.
    std::string fileOf(const std::string& storeID) {
        auto data = OBData::dataWithContentsOfFile(*cache->imagePathForStoreID(storeID));
        return data ? data->toString() : "";
    }
    std::vector<std::string> requestedPaths() {
        std::vector<std::string> paths;
        for (const auto& r : server.requests()) paths.push_back(r.path);
        return paths;
    }

    // Declared first and so destroyed last, after the source whose store lies below it.
    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    Ref<FLTolanoServerSource> source;
    Ref<FLTolanoArtworkImageCache> cache;
    Ref<OBObject> timebombs;
    std::atomic<int> timebombCount = 0;
};

}  // namespace

// One row for each way a download can end: a stored image, two rejections, text, no address, a
// missing page and a file address. The ages differ from the order of the rows, so the request
// order shows the sorting.
TEST_F(ArtworkTest, DownloadsNewestFirstAndServesFromDiskNextTime) {
    const std::string cover = pngOf(4);
    server.handle("/a.png", image(cover));
    server.handle("/expired1", OBTestHTTPResponse::text("forbidden", 403));
    server.handle("/expired2", OBTestHTTPResponse::text("forbidden", 403));
    server.handle("/text", OBTestHTTPResponse::text("not an image"));
    server.handle("/missing", OBTestHTTPResponse::text("", 404));
    // A valid image, so row 106 can only stay without a file because of the scheme of its address,
    // not because of its content.
    const std::string onDisk = root.path() + "/local.png";
    ASSERT_TRUE(OBData::fromString(cover).writeToFile_atomically(onDisk, true));
    addItems({{"100", server.URLString("/a.png"), 1},
              {"101", server.URLString("/expired1"), 0},
              {"102", server.URLString("/expired2"), 3},
              {"103", server.URLString("/text"), 2},
              {"104", std::nullopt, 4},
              {"105", server.URLString("/missing"), 5},
              {"106", "file://" + onDisk, 6}});

    pass();
    // By age the rows run 101, 100, 103, 102, 104, 105, 106. Row 104 has no address and 106 is not
    // a web address, so five requests remain.
    EXPECT_EQ(requestedPaths(),
              (std::vector<std::string>{"/expired1", "/a.png", "/text", "/expired2", "/missing"}));
    EXPECT_EQ(fileOf("100"), cover);  // the bytes as received
    for (const char* none : {"101", "102", "103", "104", "105", "106"}) EXPECT_FALSE(cache->imageExistsForStoreID(none)) << none;
    EXPECT_EQ(timebombCount, 1);  // two rejections, one notification
    Ref<GFImage> image = cache->imageForStoreID("100");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 4u);

    // Next time the file is served from disk; what is still missing is asked for again.
    pass();
    // The second pass skips 100 because its file exists. The two rejected rows are asked for
    // again, which brings the second notification.
    EXPECT_EQ(server.requestsForPath("/a.png").size(), 1u);
    EXPECT_EQ(server.requestsForPath("/text").size(), 2u);
    EXPECT_EQ(timebombCount, 2);

    // Ignoring the local cache downloads everything with an address again.
    pass(true);
    EXPECT_EQ(server.requestsForPath("/a.png").size(), 2u);
    // Nothing was ever stored for this row, so each of the three passes asked once.
    EXPECT_EQ(server.requestsForPath("/missing").size(), 3u);
}

TEST_F(ArtworkTest, WorksWithTheCoverCache) {
    const std::string cover = pngOf(2);
    server.handle("/a.png", image(cover));
    addItems({{"200", server.URLString("/a.png"), 0}});
    // Set before the pass, to show that storing a download takes it away.
    BCCoverCache::sharedInstance()->setNegativeResultForBookId("200");
    pass();
    EXPECT_FALSE(BCCoverCache::sharedInstance()->hasNegativeResultForBookId("200"));
    EXPECT_TRUE(cache->imageForStoreID("200"));

    // A file holding a generic cover answers no image.
    BCCoverCache::sharedInstance()->registerGenericCoverData(OBData::fromString(cover));
    // The bytes registered as generic are those of the stored file. The file still exists, but
    // imageForStoreID now refuses it.
    EXPECT_TRUE(cache->imageExistsForStoreID("200"));
    EXPECT_FALSE(cache->imageForStoreID("200"));

    Ref<OBError> error;
    EXPECT_TRUE(cache->removeImageForStoreID_error("200", &error));
    EXPECT_FALSE(cache->imageExistsForStoreID("200"));
    // The second removal finds no file: it answers false and leaves the error null, which sets it
    // apart from a removal that failed.
    EXPECT_FALSE(cache->removeImageForStoreID_error("200", &error));
    EXPECT_FALSE(error);
    // Identifiers never name a file outside the folder.
    EXPECT_FALSE(cache->imagePathForStoreID("../store/x"));
    EXPECT_FALSE(cache->imagePathForStoreID(".."));
    EXPECT_FALSE(cache->removeImageForStoreID_error("..", nullptr));
}

// The queue is suspended while both passes are built, so their operations stay in it to be
// counted. The first pass adds three downloads and a check, the second only a check.
TEST_F(ArtworkTest, BackToBackPassesQueueAnAddressOnce) {
    server.handle("/a.png", image(pngOf(1)));
    server.handle("/b.png", image(pngOf(1)));
    addItems({{"1", server.URLString("/a.png"), 0}, {"2", server.URLString("/b.png"), 1},
              {"3", server.URLString("/b.png"), 2}});
    cache->downloadQueue()->setSuspended(true);
    cache->fetchAllImageAssetsIgnoringLocalCache(false);
    cache->fetchAllImageAssetsIgnoringLocalCache(false);
    int downloads = 0, checks = 0;
    for (const auto& op : cache->downloadQueue()->operations())
        ++(obCast<FLTolanoArtworkDownloadOperation>(op) ? downloads : checks);
    // Within one pass two items of one address both get a download; the second pass adds none.
    EXPECT_EQ(downloads, 3);
    // Each pass closes with its own check, even one that queued no download.
    EXPECT_EQ(checks, 2);
    cache->downloadQueue()->setSuspended(false);
    settle();
    // Item 3 shares its address with item 2 but needs a file under its own identifier.
    EXPECT_TRUE(cache->imageExistsForStoreID("3"));
}

TEST_F(ArtworkTest, APassAfterCancellingQueuesTheCancelledAddressesAgain) {
    server.handle("/a.png", image(pngOf(1)));
    addItems({{"1", server.URLString("/a.png"), 0}});
    // Keeps the first download waiting, so the cancel reaches it before it has started.
    cache->downloadQueue()->setSuspended(true);
    cache->fetchAllImageAssetsIgnoringLocalCache(false);
    // The network goes and comes back before the queue has run: the cancelled
    // download never fetches, so the new pass must queue it again.
    cache->downloadQueue()->cancelAllOperations();
    cache->fetchAllImageAssetsIgnoringLocalCache(false);
    cache->downloadQueue()->setSuspended(false);
    settle();
    // One request from two queued downloads: the cancelled one made none and its replacement made
    // one.
    EXPECT_EQ(server.requestsForPath("/a.png").size(), 1u);
    EXPECT_TRUE(cache->imageExistsForStoreID("1"));
}

TEST_F(ArtworkTest, LosingTheNetworkCancelsQueuedDownloads) {
    OBReachability* system = OBReachability::reachabilityForInternetConnection();
    // Starting from unreachable, before the notifier runs, makes the later switch to WiFi a real
    // change that is announced.
    system->setTestingStatus(OBNotReachable);
    FLReachability::reachabilityForInternetConnection()->startNotifier();

    auto gate = server.makeGate();
    OBTestHTTPResponse slow = image(pngOf(3));
    // The first 10 bytes go out at once and the rest waits at the gate, so the request is visible
    // while its download cannot end.
    slow.chunks = {slow.body.substr(0, 10), slow.body.substr(10)};
    slow.gates[1] = gate;
    server.handle("/slow.png", slow);
    server.handle("/expired", OBTestHTTPResponse::text("forbidden", 403));
    server.handle("/later.png", image(pngOf(1)));
    addItems({{"1", server.URLString("/slow.png"), 0}, {"2", server.URLString("/expired"), 1},
              {"3", server.URLString("/later.png"), 2}});

    // The network comes back: a pass starts; the first download hangs at the gate.
    system->setTestingStatus(OBReachableViaWiFi);
    // Waiting for the request makes sure the first download is under way, not just queued, when
    // the network goes.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return server.requestsForPath("/slow.png").size() == 1; }));
    // It goes again: everything queued is cancelled, the end-of-pass check too.
    system->setTestingStatus(OBNotReachable);
    // Opened only after the loss. Opened earlier, the first download could end and let the next
    // one start before the queue was cancelled.
    gate->open();
    settle();
    EXPECT_EQ(requestedPaths(), (std::vector<std::string>{"/slow.png"}));
    EXPECT_TRUE(cache->imageExistsForStoreID("1")) << "a download under way still completes";
    EXPECT_FALSE(cache->imageExistsForStoreID("3"));
    // The download of the expired address was cancelled before it could be rejected, and the check
    // of that pass was cancelled with it.
    EXPECT_EQ(timebombCount, 0);

    // A save of the purchase-history cache starts a pass only while reachable.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(kTolanoVLAPClientMOCDidSaveNotification, nullptr);
    settle();
    EXPECT_EQ(server.requests().size(), 1u);
    // Back by mobile data: a pass fetches what is missing.
    system->setTestingStatus(OBReachableViaWWAN);
    settle();
    // Item 1 is on disk by now, so this pass asks only for the expired address and the later
    // image, and the one rejection gives the first notification.
    EXPECT_TRUE(cache->imageExistsForStoreID("3"));
    EXPECT_EQ(timebombCount, 1);
    OBNotificationCenter::defaultCenter()->postNotificationName_object(kTolanoVLAPClientMOCDidSaveNotification, nullptr);
    settle();
    // Items 1 and 3 have files, so the pass started by the save asks for the expired address
    // alone.
    EXPECT_EQ(server.requestsForPath("/expired").size(), 2u);
    EXPECT_EQ(timebombCount, 2);
    // The notifier belongs to a shared object, so it is stopped here to keep later tests free of
    // its changes.
    FLReachability::reachabilityForInternetConnection()->stopNotifier();
}

TEST_F(ArtworkTest, OnlyWebAddressesAreFetched) {
    // A real image is put there, so empty data at the end shows that the file was not read.
    const std::string onDisk = root.path() + "/secret.png";
    ASSERT_TRUE(OBData::fromString(pngOf(1)).writeToFile_atomically(onDisk, true));
    // Run on a plain queue without the cache, which leaves the operation's own data and error open
    // to inspection.
    Ref<FLTolanoArtworkDownloadOperation> op = FLTolanoArtworkDownloadOperation::make();
    op->setArtworkURL(OBURL::fileURLWithPath(onDisk));
    std::atomic<bool> done = false;
    op->setDownloadCompletion([&](FLTolanoArtworkDownloadOperation*) { done = true; });
    Ref<OBOperationQueue> queue = OBOperationQueue::make();
    queue->addOperation(op.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return op->isFinished(); }));
    // No further wait is needed: the completion runs before the operation reports itself finished.
    EXPECT_TRUE(done);
    EXPECT_TRUE(op->data().empty());
    ASSERT_TRUE(op->error());
    EXPECT_EQ(op->error()->code(), -1002);
}
