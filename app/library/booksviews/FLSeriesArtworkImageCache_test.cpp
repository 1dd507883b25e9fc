/*
 * Exercises the cover cache end to end, with real HTTP downloads from a loopback server and a
 * separate store program. The fixture makes a fresh cache for each test, gives it a test
 * publishing service and feeds the series manager; a test then calls pass or changes the
 * reachability, and checks the files and the request counts. The series manager and the cover
 * cache are process-wide, so what one test or repeated run leaves there is seen by the next, and
 * some IDs and pictures therefore vary by run.
 */
#include "app/library/booksviews/FLSeriesArtworkImageCache.h"

#include "app/library/booksviews/FLSeriesArtworkDownloadOperation.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/fllibrary/FLSeriesItem.h"
#include "platform/frameworks/fllibrary/FLSeriesManager.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishing.h"
#include "platform/frameworks/vxcommoncore/FLReachability.h"
#include "platform/net/OBReachability.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>

namespace {

// A uniform square, four bytes a pixel: side 3 gives 36 bytes in rows of 12. Squares of different
// sides encode to different files, which the generic cover check relies on.
std::string pngOf(size_t side) {
    std::vector<uint8_t> pixels(side * side * 4, 0x7F);
    return GFImage::makeWithPixels(side, side, GFBitmapFormat::RGBA, pixels.data(), side * 4)->pngData().toString();
}

OBTestHTTPResponse image(const std::string& bytes, const char* type = "image/png") {
    OBTestHTTPResponse r = OBTestHTTPResponse::text(bytes);
    r.contentType = type;
    return r;
}

std::string json(const OBValue& value) { return OBJSONSerialization::dataWithJSONObject_options_error(value, 0, nullptr)->toString(); }

// The store's lookup as a loopback server answers it: the given artwork address for each store ID,
// whatever the IDs asked, so the server can answer what the store program never would.
OBTestHTTPResponse lookup(const std::map<std::string, std::string>& covers) {
    OBDictionary results;
    for (const auto& [id, address] : covers) results.set(id, OBValue(OBDictionary{{"id", OBValue(id)}, {"artwork", OBValue(address)}}));
    OBTestHTTPResponse r = OBTestHTTPResponse::text(json(OBValue(OBDictionary{{"results", OBValue(results)}})));
    r.contentType = "application/json";
    return r;
}

// EXPECT rather than ASSERT, because ASSERT needs a void function and this one returns the path
// for use inside a larger expression.
std::string writeFile(const std::string& path, const std::string& bytes) {
    EXPECT_TRUE(OBData::fromString(bytes).writeToFile_atomically(path, true)) << path;
    return path;
}

class FLSeriesArtworkImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs what an earlier test left pending before the new cache starts to observe, so it
        // does not react to old events.
        OBTestPump::drain();
        cache = FLSeriesArtworkImageCache::make();
    }
    void TearDown() override {
        // Queued downloads are cancelled and waited for while the cache, the server and the store
        // program still exist.
        cache->downloadQueue()->cancelAllOperations();
        settle();
        cache = nullptr;
    }
    // The store program run with `arguments`, its lookup under the bag key, or at `lookupURL` when given.
    void startStore(const std::vector<std::string>& arguments, const std::string& lookupURL = "/store/storeplatform-lookup-url") {
        store = std::make_unique<VSTestStoreBag>(std::string(VYN_BINARY_DIR) + "/bin/store-fixture",
                                                 OBDictionary{{"storeplatform-lookup-url", OBValue(lookupURL)}}, arguments);
        ASSERT_TRUE(store->isRunning()) << store->firstLine();
        // Must come before a fetch: the service is handed to each operation when it is queued, and
        // without one the shared service would be asked.
        cache->setUserPublishing(DXUserPublishing::makeWithURLBag(store->bag()));
    }
    // The series items the series manager knows.
    void seriesItems(const std::vector<std::string>& ids) {
        Ref<FLSeriesManager> series = FLSeriesManager::sharedManager();
        // The lookup answers with the captured IDs whatever it is asked. They are captured by
        // value because the shared manager can keep the function after this helper has returned.
        series->setLookup([ids](const std::vector<std::string>&, auto done) {
            OBArray items;
            for (const std::string& id : ids) items.push_back(OBValue::dictionary({{"davuId", id}, {"seriesId", "S"}}));
            items.push_back(OBValue::dictionary({{"davuId", "S"}, {"isContainer", true}}));
            done(items, nullptr);
        });
        bool done = false;
        series->updateSeriesDavuIds_completion(ids, [&](Ref<OBError>) { done = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }));
    }
    // How often the store program was asked for a path.
    size_t storeRequests(const std::string& path) {
        auto answer = httplib::Client(store->base()).Get("/_fixture/requests");
        OBValue requests = answer ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(answer->body), 0, nullptr) : OBValue();
        size_t n = 0;
        for (const OBValue& request : requests.array()) n += request["path"].stringValue() == path;
        return n;
    }
    // A failed ASSERT here returns from settle only; the test that called it goes on with the
    // failure recorded.
    void settle() { ASSERT_TRUE(OBTestPump::runUntil([&] { return cache->downloadQueue()->operationCount() == 0; }, 20)); }
    void pass(bool ignore = false) {
        cache->fetchAllImageAssetsIgnoringLocalCache(ignore);
        settle();
    }

    // Declared first, so the temporary root is built before the members below and destroyed after
    // them.
    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    std::unique_ptr<VSTestStoreBag> store;
    Ref<FLSeriesArtworkImageCache> cache;
};

}  // namespace

TEST_F(FLSeriesArtworkImageCacheTest, CoversLandAsFilesAndBadAnswersWriteNothing) {
    const std::string png = pngOf(3);
    std::vector<uint8_t> pixels(4 * 4 * 4, 0x20);
    const std::string jpeg = GFImage::makeWithPixels(4, 4, GFBitmapFormat::RGBA, pixels.data(), 16)->jpegData(0.8).toString();
    server.handle("/files/101.png", image(png));
    server.handle("/files/102.jpg", image(jpeg, "image/jpeg"));
    // Arrives with a good status and within the bound, so only the decoding check in store keeps
    // it out.
    server.handle("/files/text", OBTestHTTPResponse::text("not a picture"));
    server.handle("/files/gone", image(png));
    // 8,388,609 bytes, one more than an operation takes.
    server.handle("/files/big", image(std::string(FLSeriesArtworkDownloadOperation::kMaximumBytes + 1, 'x')));
    // Carries a valid PNG, so its status alone is the reason no file appears.
    OBTestHTTPResponse failing = image(png);
    failing.status = 500;
    server.handle("/files/error", failing);
    server.handle("/lookup", lookup({{"101", server.URLString("/files/101.png")},
                                     {"102", server.URLString("/files/102.jpg")},
                                     {"103", server.URLString("/files/text")},
                                     {"104", server.URLString("/files/error")},
                                     {"105", "file://" + root.path() + "/secret.png"},
                                     {"106", server.URLString("/files/big")},
                                     {"../107", server.URLString("/files/gone")}}));
    startStore({}, server.URLString("/lookup"));
    seriesItems({"101", "102", "103", "104", "105", "106", "../107"});
    // Set beforehand so that the check below shows store removed it on writing the file.
    BCCoverCache::sharedInstance()->setNegativeResultForBookId("101");
    pass();
    struct Case {
        const char* storeID;
        bool file;
    };
    const Case cases[] = {{"101", true}, {"102", true}, {"103", false}, {"104", false}, {"105", false}, {"106", false}};
    for (const Case& c : cases) EXPECT_EQ(cache->imageExistsForStoreID(c.storeID), c.file) << c.storeID;
    EXPECT_EQ(cache->imagePathForStoreID("101"), cache->imageDirectoryPath() + "/101.png");
    EXPECT_EQ(OBData::dataWithContentsOfFile(*cache->imagePathForStoreID("102"))->toString(), jpeg) << "the bytes as sent, under .png";
    EXPECT_FALSE(BCCoverCache::sharedInstance()->hasNegativeResultForBookId("101")) << "the cover cache heard of the write";
    // The address given for this ID works, so the absence of requests shows the ID was turned away
    // before an operation was made.
    EXPECT_TRUE(server.requestsForPath("/files/gone").empty()) << "a hostile store ID is never downloaded";
    for (const char* hostile : {"../107", "..", "1/2", "", "12a"}) EXPECT_FALSE(cache->imagePathForStoreID(hostile)) << hostile;
    EXPECT_TRUE(cache->imageForStoreID("101"));

    // The generic cover reads as none (each run registers a picture of its own: the registry is the process's).
    static size_t runs = 0;
    // The first run makes a side of 10 and the next 11, so the picture differs from the 3-pixel
    // cover stored above and from an earlier run's generic one.
    const std::string generic = pngOf(9 + ++runs);
    // The file is replaced and stays present, so the null image below comes from the generic check
    // and not from a missing file.
    ASSERT_TRUE(OBData::fromString(generic).writeToFile_atomically(*cache->imagePathForStoreID("101"), true));
    BCCoverCache::sharedInstance()->registerGenericCoverData(OBData::fromString(generic));
    EXPECT_FALSE(cache->imageForStoreID("101"));
    Ref<OBError> error;
    BCCoverCache::sharedInstance()->setNegativeResultForBookId("101");
    EXPECT_TRUE(cache->removeImageForStoreID_error("101", &error));
    EXPECT_FALSE(BCCoverCache::sharedInstance()->hasNegativeResultForBookId("101")) << "the cover cache heard of the delete";
    // The file is gone by now: the call answers false, and the null error marks that as nothing to
    // remove rather than a failure.
    EXPECT_FALSE(cache->removeImageForStoreID_error("101", &error));
    EXPECT_FALSE(error);
}

TEST_F(FLSeriesArtworkImageCacheTest, DownloadsQueueOnceAndFollowReachabilityAndSeriesChanges) {
    // Store IDs of this run: the shared series manager keeps what earlier runs told it.
    static int runs = 0;
    // The first run uses 1001, 1002 and 1003, the next 2001 to 2003.
    const int base = 1000 * ++runs;
    const std::string a = std::to_string(base + 1), b = std::to_string(base + 2), c = std::to_string(base + 3);
    // The store program knows the three items and serves the covers of its lookups.
    OBArray items;
    OBDictionary files;
    for (const std::string& id : {a, b, c}) {
        items.push_back(OBValue(OBDictionary{{"itemId", OBValue(int64_t(std::stoll(id)))}, {"title", OBValue("Series book " + id)}}));
        // The name has to match the path counted below: the cover of item 1001 is requested as
        // /files/1001-300x300.png.
        files.set(id + "-300x300.png", OBValue(writeFile(root.path() + "/" + id + ".png", pngOf(2))));
    }
    const std::string scenario = writeFile(root.path() + "/scenario.json",
                                           json(OBValue(OBDictionary{{"items", OBValue(items)}, {"files", OBValue(files)}})));
    startStore({"--scenario", scenario});
    const std::string coverOf = "/files/" + a + "-300x300.png";
    seriesItems({a});
    // Holds the first operation in the queue, so the second call must find it there and not a
    // finished file.
    cache->downloadQueue()->setSuspended(true);
    cache->fetchAllImageAssetsIgnoringLocalCache(false);
    cache->fetchAllImageAssetsIgnoringLocalCache(false);
    size_t queued = 0;
    for (const auto& operation : cache->downloadQueue()->operations())
        if (auto download = obCast<FLSeriesArtworkDownloadOperation>(operation); download && download->storeID() == a) ++queued;
    EXPECT_EQ(queued, 1u) << "a store ID is queued once";
    cache->downloadQueue()->setSuspended(false);
    settle();
    EXPECT_TRUE(cache->imageExistsForStoreID(a));
    pass();
    EXPECT_EQ(storeRequests(coverOf), 1u) << "a file is not downloaded again";
    pass(true);
    EXPECT_EQ(storeRequests(coverOf), 2u) << "ignoring the files downloads again";

    OBReachability* system = OBReachability::reachabilityForInternetConnection();
    // Offline before the series change, so that seriesItemsChanged finds no network and queues
    // nothing.
    system->setTestingStatus(OBNotReachable);
    FLReachability::reachabilityForInternetConnection()->startNotifier();
    seriesItems({a, b});  // a series change while offline downloads nothing
    settle();
    EXPECT_FALSE(cache->imageExistsForStoreID(b));
    system->setTestingStatus(OBReachableViaWiFi);
    // Waits for the file and not for an empty queue: the download is started by the notification,
    // so the queue may still be empty at first and settle would return too early.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return cache->imageExistsForStoreID(b); }, 20)) << "regaining the network fetches what is missing";
    seriesItems({a, b, c});  // a series change while online downloads the new one
    // The other two already have files, so the pass set off by this change has only the third to
    // fetch.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return cache->imageExistsForStoreID(c); }, 20));
    system->setTestingStatus(OBNotReachable);
    FLReachability::reachabilityForInternetConnection()->stopNotifier();
}
