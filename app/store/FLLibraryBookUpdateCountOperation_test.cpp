// The update count: request bodies from the library's summaries (gzip checked
// with Debian's Python zlib), and the whole round trip against the loopback
// store, which names exactly its newer books; a forced check without an address
// clears the set, a cancelled count leaves it as it was.
#include "FLLibraryBookUpdateCountOperation.h"

#include "FLStoreController.h"
#include "FLStoreFixtureProcess.h"
#include "FLStoreTesting.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/storefw/VIGzip.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/storeui/VUDialogManager.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using fltest::StoreBook;
using fltest::StoreLibrary;

namespace {

// What Debian's Python makes of a gzip member: its plain bytes, or "(failed)".
std::string pythonGunzip(const std::string& folder, const OBData& gzipped) {
    const std::string file = folder + "/body.gz";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Python opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(gzipped.bytes()), std::streamsize(gzipped.size()));
    // Window bits 31, that is 16 + 15, make zlib demand a gzip header and trailer, so raw deflate
    // or plain bytes fail the command.
    const std::string command = "/usr/bin/python3 -c 'import sys,zlib; sys.stdout.buffer.write(zlib.decompress(open(sys.argv[1],\"rb\").read(), 31))' " + file;
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        if (pclose(pipe) != 0) return "(failed)";
    }
    return out;
}

// A null argument leaves its key out, so summary(OBValue()) is an empty dictionary, as for a book
// without a store identifier.
OBValue summary(OBValue storeID, OBValue version = OBValue()) {
    OBDictionary s;
    if (!storeID.isNull()) s.set("storeId", storeID);
    if (!version.isNull()) s.set("publicationVersion", version);
    return OBValue(std::move(s));
}

TEST(FLLibraryBookUpdateCountOperation, BodiesListTheStoreBooksWithTheirVersions) {
    // Eight summaries go in and four come out, in order: 101 with version 3, 102 given as a number
    // and without a version, 103 with an empty version, and 104. "0", the missing one, "abc" and
    // "12x" fall away; "12x" shows that an identifier must be numeric throughout, unlike a
    // version, whose leading digits are enough.
    const OBDictionary body = FLLibraryBookUpdateCountOperation::p_requestBodyWithSummaries(OBArray{
        summary(OBValue("101"), OBValue("3")), summary(OBValue(int64_t(102))), summary(OBValue("103"), OBValue("")),
        summary(OBValue("0"), OBValue("1")), summary(OBValue()), summary(OBValue("abc")), summary(OBValue("12x")),
        summary(OBValue("104"), OBValue("99999999999"))});
    const OBArray& books = body["local-books"].array();
    ASSERT_EQ(books.size(), 4u) << "zero, missing and non-numeric identifiers are left out";
    EXPECT_EQ(books[0]["davu-id"].unsignedLongLongValue(), 101u);
    EXPECT_EQ(books[0]["installed-version-identifier"].longLongValue(), 3);
    EXPECT_TRUE(books[0]["davu-id"].isInteger());
    EXPECT_TRUE(books[1]["installed-version-identifier"].isNull());
    EXPECT_TRUE(books[2]["installed-version-identifier"].isNull()) << "an empty version sends none";
    EXPECT_EQ(books[3]["installed-version-identifier"].longLongValue(), INT32_MAX) << "a 32-bit number";
}

TEST(FLLibraryBookUpdateCountOperation, RequestBodiesFromTheLibraryWithAndWithoutTheFlag) {
    OBTemporaryDeviceRoot root;
    struct Case {
        const char* what;
        std::vector<StoreBook> books;
        bool sendEvenWhenEmpty;
        size_t entries;  // SIZE_MAX: no body
    };
    // In the last case 103 is a sample and 104 is in the cloud state, so 101 and 102 remain. The
    // second case has a body with no entries, which differs from the first, where there is no
    // body.
    const Case cases[] = {
        {"empty library", {}, false, SIZE_MAX},
        {"empty library, forced", {}, true, 0},
        {"books with versions", {{"101", 3}, {"102"}, {"103", 1, FLAssetStateLocal, true}, {"104", 2, FLAssetStateCloud}}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OBTemporaryDeviceRoot own;
        StoreLibrary library(own, c.books);
        auto operation = FLLibraryBookUpdateCountOperation::initWithLibraryAssetProvider_operationQueue_forceCheck(
            library.provider.get(), nullptr, false);
        std::optional<OBData> plain = operation->uncompressedPostBodyForRequest(c.sendEvenWhenEmpty);
        bool compressed = false;
        std::optional<OBData> gzipped = operation->compressedPostBodyForRequest_compressionSuccessful(c.sendEvenWhenEmpty, &compressed);
        if (c.entries == SIZE_MAX) {
            EXPECT_FALSE(plain);
            EXPECT_FALSE(gzipped);
            continue;
        }
        ASSERT_TRUE(plain && gzipped);
        EXPECT_NE(plain->toString().find("<?xml"), std::string::npos);
        const OBValue decoded = OBPropertyListSerialization::propertyListWithData_options_format_error(*plain, 0, nullptr, nullptr);
        EXPECT_EQ(decoded["local-books"].array().size(), c.entries);
        // An empty library that is sent must still carry the key with an empty array, not leave it
        // out.
        EXPECT_TRUE(decoded["local-books"].isArray());
        // Both outcomes are allowed, because whether so small a body shrinks is up to the
        // compressor; the flag must match the bytes either way.
        if (compressed)
            EXPECT_EQ(pythonGunzip(own.path(), *gzipped), plain->toString());
        else
            EXPECT_EQ(gzipped->toString(), plain->toString()) << "compression that does not pay keeps the plain body";
    }
    // A body large enough to shrink is always sent in gzip, and Python reads it back.
    std::vector<StoreBook> many;
    // Books 1001 to 1200 with versions 1 to 200: near-identical entries, which gzip shrinks well.
    for (int i = 1; i <= 200; ++i) many.push_back({std::to_string(1000 + i), i});
    StoreLibrary library(root, many);
    auto operation = FLLibraryBookUpdateCountOperation::initWithLibraryAssetProvider_operationQueue_forceCheck(
        library.provider.get(), nullptr, false);
    std::optional<OBData> plain = operation->uncompressedPostBodyForRequest(false);
    ASSERT_TRUE(plain);
    Ref<VSURLRequestProperties> request =
        FLLibraryBookUpdateCountOperation::urlRequestForURL_uncompressedPostBody(OBURL::URLWithString("https://store.example/u").get(), *plain);
    EXPECT_EQ(request->HTTPMethod(), "POST");
    EXPECT_EQ(request->valueForHTTPHeaderField("Content-Type"), "application/x-orivane-plist");
    EXPECT_EQ(request->valueForHTTPHeaderField("Content-Encoding"), "gzip");
    EXPECT_EQ(pythonGunzip(root.path(), request->HTTPBody().data()), plain->toString());
}

class UpdateCountRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        // A bag cached by an earlier test could point at that test's store, so it goes before the
        // new address is set.
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        const std::string scenario = root.path() + "/scenario.json";
        // The versions the store offers. 103 is offered too, so that a sample wrongly posted would
        // show up in the result, and 104 is left out altogether.
        std::ofstream(scenario) << R"({"services": {"bookUpdates": {"101": {"version": 5, "buyParams": "productType=E&id=101"},
                                                                   "102": {"version": 2}, "103": {"version": 9},
                                                                   "105": {"version": 4}}}})";
        store = std::make_unique<fltest::StoreFixtureProcess>(std::vector<std::string>{"--scenario", scenario});
        ASSERT_TRUE(store->isRunning());
        // Must be in place before start() loads the bag, which is looked up at this address.
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(store->URLString("/bag")), "URLBagURL");
    }
    void TearDown() override {
        VUClientApplicationController::setSharedController(nullptr);
        VUDialogManager::setSharedInstance(nullptr);
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
    }
    Ref<FLStoreController> start(StoreLibrary& library) {
        Ref<FLStoreController> controller =
            FLStoreController::initWithClientIdentifier_library_downloadQueueManager_downloadController(
                "dEdora", library.provider.get(), nullptr, nullptr);
        // Set before any count runs, because the count operation takes its controller from here
        // and not from its arguments.
        VUClientApplicationController::setSharedController(controller.get());
        auto load = VILoadURLBagOperation::initWithBagContext(VSURLBagContext::contextWithBagType(0).get());
        queue->addOperation(load.get());
        // Both conditions are awaited: a finished load does not by itself show that the controller
        // is ready, and a count needs the address the controller gets from the bag.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return load->isFinished() && controller->isStoreReady(); }));
        return controller;
    }
    // Runs a count and waits for the controller's change notice.
    void count(FLStoreController* controller) {
        int changes = 0;
        // The observer is in place before the refresh, so a quick reply cannot be missed. It
        // refers to the local counter and so has to be removed before this method returns.
        auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            FLStoreNumberOfUpdatesAvailableChangedNotification, controller, nullptr, [&](OBNotification*) { ++changes; });
        controller->refreshUpdateCount();
        EXPECT_TRUE(OBTestPump::runUntil([&] { return changes > 0; }));
        OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    }

    // Declared first and so destroyed last: the queue and the store process go before the folder
    // that holds the scenario file.
    OBTemporaryDeviceRoot root;
    std::unique_ptr<fltest::StoreFixtureProcess> store;
    Ref<VIOperationQueue> queue = VIOperationQueue::make("bags");
};

TEST_F(UpdateCountRoundTrip, TheCountNamesExactlyTheStoresNewerBooks) {
    // Installed against offered: 101 has 3 against 5 and is newer in the store; 102 has 2 against
    // 2; 105 has no installed version, and the offered 4 counts as newer.
    StoreLibrary library(root, {{"101", 3}, {"102", 2}, {"103", 1, FLAssetStateLocal, true}, {"104", 1}, {"105"}});
    Ref<FLStoreController> controller = start(library);
    count(controller.get());
    EXPECT_EQ(controller->storeIDsWithAvailableUpdates(), (FLStoreIDSet{"101", "105"}))
        << "102 is current, 103 is a sample, 104 has no update";
    EXPECT_NE(controller->lastBookUpdateCheck(), 0u);

}

TEST_F(UpdateCountRoundTrip, ACancelledCountLeavesTheSetAndAForcedOneWithoutAnAddressClearsIt) {
    StoreLibrary library(root, {{"101", 3}});
    Ref<FLStoreController> controller = start(library);
    // The scenario offers no 777, so if it is still there afterwards, no reply has replaced the
    // set.
    controller->setStoreIDsWithAvailableUpdates(FLStoreIDSet{"777"});
    // Suspended, so that the counts cannot start before they are cancelled.
    controller->operationQueue()->setSuspended(true);
    controller->refreshUpdateCount();
    controller->refreshUpdateCount();
    controller->operationQueue()->cancelAllOperations();
    // Resumed before the wait, so the queue can finish off the cancelled operations.
    controller->operationQueue()->setSuspended(false);
    controller->operationQueue()->waitUntilAllOperationsAreFinished();
    // A clearing of the set would be posted to the main queue, so that is drained before the
    // check.
    OBTestPump::runUntilIdle();
    EXPECT_EQ(controller->storeIDsWithAvailableUpdates(), FLStoreIDSet{"777"});

    // A bag without the updates address: a forced count clears the set, an unforced one leaves it.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(VIURLBagDidLoadNotification,
                                                                       VIURLBag::makeWithDictionary({{"viewBook", OBValue("https://x.example/b")}}).get());
    // The new bag has to reach the controller first; until then it still returns the old address
    // and the count below could ask the store.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !controller->availableBookUpdatesUrl(); }));
    auto unforced = FLLibraryBookUpdateCountOperation::initWithLibraryAssetProvider_operationQueue_forceCheck(
        library.provider.get(), controller->operationQueue(), false);
    controller->operationQueue()->addOperation(unforced.get());
    controller->operationQueue()->waitUntilAllOperationsAreFinished();
    OBTestPump::runUntilIdle();
    EXPECT_EQ(controller->storeIDsWithAvailableUpdates(), FLStoreIDSet{"777"});
    // Without an address the refresh takes the clearing branch of impl_main, and the change notice
    // that count() waits for comes from that. What remains is no set at all, not an empty one.
    count(controller.get());
    EXPECT_FALSE(controller->storeIDsWithAvailableUpdates());
}

}  // namespace
