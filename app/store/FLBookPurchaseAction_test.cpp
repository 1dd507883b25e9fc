// Buying from the library through the scripted store daemon: a sample with the
// parameters its page gave, nothing for a book that is not a sample, an update
// with the loopback store's update parameters and none for a current book, a
// series book with the offer the store's series lookup gives; and
// the sample monitor telling once when the bought book replaces the sample.
#include "FLBookPurchaseAction.h"
#include "FLSampleToPurchaseMonitor.h"

#include "FLStoreFixtureProcess.h"
#include "FLStoreSeriesLookup.h"
#include "FLStoreTesting.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLSeriesItem.h"
#include "platform/frameworks/fllibrary/FLSeriesManager.h"
#include "platform/persist/OBPredicate.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/frameworks/tradewell/VSPurchaseRequest.h"
#include "platform/frameworks/tradewell/VSPurchaseResponse.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"

#include <gtest/gtest.h>

#include <fstream>

using fltest::StoreBook;
using fltest::StoreLibrary;

namespace {

// Runs each test against a loopback store process and a scripted daemon made anew in SetUp. The
// store answers the lookups, the daemon records the purchases, and the tests compare the
// parameters it recorded.
class PurchaseActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string scenario = root.path() + "/scenario.json";
        // Updates for book 101; a series (900) of two books, each with its offer, for the store's series lookup.
        std::ofstream(scenario) << R"({"services": {"bookUpdates": {"101": {"version": 5, "buyParams": "id=101&update=5"}},
                                                   "series": {"900": {"title": "The Voyages"}}},
                                      "items": [{"itemId": 301, "title": "One", "series": {"seriesId": "900", "sequenceNumber": 1,
                                                 "price": "$4.99", "buyParams": "productType=C&salableAdamId=301&price=4990"}},
                                                {"itemId": 302, "title": "Two", "series": {"seriesId": "900", "sequenceNumber": 2,
                                                 "price": "$5.99", "buyParams": "productType=C&salableAdamId=302&price=5990"}}]})";
        store = std::make_unique<fltest::StoreFixtureProcess>(std::vector<std::string>{"--scenario", scenario});
        ASSERT_TRUE(store->isRunning());
        // The daemon answers the bag (pointing at the loopback store) and takes purchases.
        daemon = VSScriptedDaemon::makeServingMessages({25, 49, 101, 107});
        ASSERT_TRUE(daemon);
        daemon->answer(25, {{"0", OBValue(OBDictionary{{"view-book-update-params", OBValue(store->URLString("/store/view-book-update-params"))},
                                                       {"storeplatform-lookup-url", OBValue(store->URLString("/store/storeplatform-lookup-url"))},
                                                       {"trustedDomains", OBValue(OBArray{OBValue("127.0.0.1")})}})}});
        // This answer only accepts the purchase. Its outcome is pushed separately by bought().
        daemon->answer(101, {{"0", true}});
        daemon->ignore(107);
        // Drops a bag loaded earlier, whose URLs would lead to the store process of a previous
        // test.
        VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get())->invalidate();
        // The block counts in a member of this fixture, so the observer has to be removed before
        // the fixture goes.
        token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            FLPurchaseCompletedNotification, nullptr, nullptr, [this](OBNotification*) { ++completed; });
    }
    void TearDown() override {
        OBNotificationCenter::defaultCenter()->removeObserver(token.get());
        daemon->stop();
        // The monitor test makes its own library the default; clearing it keeps a later test from
        // finding it.
        FLLibrary::setDefaultLibrary(nullptr);
    }
    Ref<FLLibraryAsset> asset(StoreLibrary& library, const std::string& storeID) {
        // The null predicate sets no condition, so the loop picks out the store ID itself. An
        // unknown ID gives null, which the purchase functions take as nothing to do.
        for (const Ref<FLLibraryAsset>& a : library.library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library.library->uiChildContext()))
            if (a->storeID() == storeID) return a;
        return nullptr;
    }
    // The buy parameters the daemon was asked to buy with, in order; each purchase answered so its request ends.
    std::vector<std::string> bought() {
        // Calling this also moves the test forward: a purchase gets its response here, so a test
        // must call it before it waits for the completed count to rise.
        std::vector<std::string> all;
        const std::vector<OBValue> requests = daemon->requests(101);
        // Starts after the requests already answered. With one answered and two recorded, only the
        // second gets a response, while the returned list still has both.
        for (size_t i = answered; i < requests.size(); ++i)
            for (const OBValue& encoding : requests[i]["2"].array()) {
                // Decodes the purchase the daemon received and sends it back in the response, so
                // the response belongs to that purchase.
                Ref<VSPurchase> purchase = VSPurchase::newPurchaseWithWyreEncoding(encoding);
                auto response = VSPurchaseResponse::make();
                response->setPurchase(purchase);
                daemon->push(0, {{"0", OBArray{response->copyWyreEncoding()}}});
            }
        answered = requests.size();
        // Builds the list from every request since SetUp, which is why later expectations repeat
        // the earlier purchases.
        for (const OBValue& request : requests)
            for (const OBValue& encoding : request["2"].array()) all.push_back(VSPurchase::newPurchaseWithWyreEncoding(encoding)->buyParameters());
        return all;
    }

    // Declared first and so destroyed last: the scenario file lies under its path, and the store
    // process was started with that file.
    OBTemporaryDeviceRoot root;
    std::unique_ptr<fltest::StoreFixtureProcess> store;
    Ref<VSScriptedDaemon> daemon;
    Ref<OBObject> token;
    int completed = 0;
    // How many purchase requests have had their responses pushed, so that none is answered twice.
    size_t answered = 0;
};

TEST_F(PurchaseActionTest, ASampleBuysWithItsPageParametersAndAnUpdateWithTheStores) {
    // The library has version 3 of book 101 and the scenario offers version 5, so it has an
    // update. Book 102 has no entry there. Book 201 is the sample.
    StoreLibrary library(root, {{"101", 3}, {"102", 2}, {"201", 0, FLAssetStateLocal, true}});
    // This call has parameters but no sample, and the next has a sample but no parameters, so each
    // fails just one of the conditions.
    FLBookPurchaseAction::tryToPurchaseBook_libraryAssetProvider_buyParameters(asset(library, "102").get(), library.provider.get(), "id=102");
    FLBookPurchaseAction::tryToPurchaseBook_libraryAssetProvider_buyParameters(asset(library, "201").get(), library.provider.get(), "");
    // Lets queued work run first; otherwise the list could be empty only because a purchase had
    // not arrived yet.
    OBTestPump::runUntilIdle();
    EXPECT_TRUE(bought().empty()) << "a book that is not a sample, and a sample without parameters, buy nothing";

    FLBookPurchaseAction::tryToPurchaseBook_libraryAssetProvider_buyParameters(asset(library, "201").get(), library.provider.get(), "id=201");
    // Waits for the request to reach the daemon, because bought() answers only what has been
    // recorded by then.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(101) == 1; }));
    EXPECT_EQ(bought(), std::vector<std::string>{"id=201"});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return completed == 1; }));

    // The current book is asked about first, so a wrong purchase for it would probably show before
    // the right one.
    FLBookPurchaseAction::tryToUpdateBook_libraryAssetProvider(asset(library, "102").get(), library.provider.get());
    FLBookPurchaseAction::tryToUpdateBook_libraryAssetProvider(asset(library, "101").get(), library.provider.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(101) == 2; }));
    EXPECT_EQ(bought(), (std::vector<std::string>{"id=201", "id=101&update=5"})) << "102 is current: no update to buy";
    ASSERT_TRUE(OBTestPump::runUntil([&] { return completed == 2; }));
    // A late purchase for 102 would be a third request. Running until idle gives it time to appear
    // before the count is checked again.
    OBTestPump::runUntilIdle();
    EXPECT_EQ(daemon->requestCount(101), 2u);
}

TEST_F(PurchaseActionTest, ASeriesBookBuysWithItsOffersParametersFromTheSeriesLookup) {
    // The last value in each row is the series ID, which makes these series books. Neither is a
    // sample, so the sample route cannot buy them.
    StoreLibrary library(root, {{"301", 0, FLAssetStateLocal, false, {}, "S"}, {"302", 0, FLAssetStateLocal, false, {}, "S"}});
    std::vector<std::string> asked;
    FLSeriesManager::sharedManager()->setLookup([&](const std::vector<std::string>& ids, auto done) {
        asked.insert(asked.end(), ids.begin(), ids.end());
        // Reports a failure for 302 through the same callback, with an empty list and an error.
        if (ids == std::vector<std::string>{"302"}) return done({}, OBError::make("T", 1, "the store did not answer"));
        // The offer is matched to the book by its davuId, and its buyParams are what the daemon
        // must receive unchanged.
        done(OBArray{OBValue(OBDictionary{{"davuId", OBValue("301")}, {"seriesId", OBValue("S")}, {"buyParams", OBValue("id=301&series=S")}})},
             nullptr);
    });
    Ref<FLLibraryAsset> first = asset(library, "301");
    ASSERT_TRUE(first && first->isSeriesItem());
    // The failing book goes first, which also shows that a failed lookup does not stop the next
    // one.
    FLBookPurchaseAction::tryToPurchaseBook_libraryAssetProvider(asset(library, "302").get(), library.provider.get());
    FLBookPurchaseAction::tryToPurchaseBook_libraryAssetProvider(first.get(), library.provider.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(101) == 1; }));
    EXPECT_EQ(bought(), std::vector<std::string>{"id=301&series=S"}) << "a lookup that failed buys nothing";
    // Both books were looked up, so the single purchase is due to the failed answer and not to a
    // lookup that never ran.
    EXPECT_EQ(asked, (std::vector<std::string>{"302", "301"}));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return completed == 1; }));
    // The series manager is shared and the lookup above refers to the local list, so it must be
    // replaced before this test returns.
    FLSeriesManager::sharedManager()->setLookup([](const std::vector<std::string>&, auto done) { done({}, OBError::make("T", 1, "none")); });
}

TEST_F(PurchaseActionTest, ASeriesBookBuysWithTheOfferTheStoresSeriesLookupGives) {
    // The series ID matches series 900 of the scenario, where 302 has an offer and 303 does not
    // exist.
    StoreLibrary library(root, {{"302", 0, FLAssetStateLocal, false, {}, "900"}, {"303", 0, FLAssetStateLocal, false, {}, "900"}});
    // Uses the real lookup in place of a scripted one, so the parameters travel from the scenario
    // file through the store process to the daemon.
    FLStoreSeriesLookup::installInSeriesManager(FLSeriesManager::sharedManager().get());
    // 303 is in the library's series but the store knows no such book: nothing to buy.
    FLBookPurchaseAction::tryToPurchaseBook_libraryAssetProvider(asset(library, "303").get(), library.provider.get());
    FLBookPurchaseAction::tryToPurchaseBook_libraryAssetProvider(asset(library, "302").get(), library.provider.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(101) == 1; }));
    EXPECT_EQ(bought(), std::vector<std::string>{"productType=C&salableAdamId=302&price=5990"});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return completed == 1; }));
    // Book 301 is not in this library and was not asked for, so it can be known only because the
    // lookup for 302 took in its series.
    Ref<FLSeriesItem> known = FLSeriesManager::sharedManager()->seriesItemWithDavuId("301");
    ASSERT_TRUE(known) << "the lookup brought the rest of the series";
    EXPECT_EQ(known->price().string(), "$4.99");
    // Gives a purchase for 303 time to arrive, so that the count of one covers both books.
    OBTestPump::runUntilIdle();
    EXPECT_EQ(daemon->requestCount(101), 1u);
    // Leaves a lookup that fails at once, so later users of the shared manager do not turn to this
    // test's store.
    FLSeriesManager::sharedManager()->setLookup([](const std::vector<std::string>&, auto done) { done({}, OBError::make("T", 1, "none")); });
}

TEST_F(PurchaseActionTest, TheSampleMonitorTellsOnceWhenTheBoughtBookReplacesTheSample) {
    StoreLibrary library(root, {{"201", 0, FLAssetStateLocal, true}, {"202", 0, FLAssetStateLocal, true}});
    // Set before the monitor is made, as the monitor is handed an asset ID and a callback but no
    // library.
    FLLibrary::setDefaultLibrary(library.library.get());
    Ref<FLLibraryAsset> sample = asset(library, "201");
    ASSERT_TRUE(sample);
    std::vector<std::string> told;
    Ref<FLSampleToPurchaseMonitor> monitor =
        FLSampleToPurchaseMonitor::initWithAssetID_notify(sample->assetID(), [&](FLLibraryAsset* bought) { told.push_back(bought->storeID()); });
    ASSERT_TRUE(monitor);
    // Lets the monitor's start-up work finish before the sources change.
    OBTestPump::runUntilIdle();

    // The store's downloaded books report the book: first still downloading, then on the device.
    Ref<fltest::TSource> downloads = fltest::TSource::make(std::string(FLSampleToPurchaseMonitorPurchasedSource), 1);
    // Keeps the library's first source, which holds the samples, and adds the purchased one after
    // it.
    library.library->sortAndInitializeDataSources({library.library->dataSources().front(), downloads});
    auto report = [&](int16_t state) {
        // The record uses the sample's own asset ID, so the library sees the bought book as the
        // same asset, now from another source.
        auto record = downloads->record(sample->assetID(), "Book 201", OBDictionary{{"storeID", OBValue("201")}, {"state", OBValue(state)}});
        library.library->libraryDataSource_updatedAssets(downloads.get(), {record});
        // The update is processed later, so the helper waits for the library and then for any
        // callbacks it queued. The checks after each report rely on this.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !library.library->isProcessing(); }));
        OBTestPump::runUntilIdle();
    };
    report(FLAssetStateDownloading);
    EXPECT_TRUE(told.empty()) << "not on the device yet";
    report(FLAssetStateLocal);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !told.empty(); }));
    // Repeats the same state. A monitor that told on every update would add a second "201" to the
    // list.
    report(FLAssetStateLocal);
    EXPECT_EQ(told, std::vector<std::string>{"201"}) << "once";
    monitor = nullptr;
}

}  // namespace
