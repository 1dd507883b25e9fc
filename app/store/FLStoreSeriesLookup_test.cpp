// The store's series lookup against the loopback store program: a series with
// its books (their prices and offers) from a book or from the series, books
// outside any series and unknown identifiers answering nothing, wrong kinds left
// out, and replies that are no lookup answer reported as errors; the series
// manager learning series through it.
#include "FLStoreSeriesLookup.h"

#include "platform/core/OBError.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLSeriesItem.h"
#include "platform/frameworks/fllibrary/FLSeriesManager.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionDataTask.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>

namespace {

// Series 900 is well formed. Series 910 has a wrong kind in nearly every field, and its identifier
// is a number in book 401 but text in book 402. LONG and PRICE are placeholders that
// scenarioArguments fills in.
constexpr const char* kScenario = R"({
  "items": [
    {"itemId": 301, "title": "The First Voyage", "artist": "A. Writer", "series": {"seriesId": "900", "sequenceNumber": 1,
     "sequenceDisplayName": "Book 1", "genre": "Fantasy", "price": "$4.99", "buyParams": "productType=C&salableAdamId=301&price=4990"}},
    {"itemId": 302, "title": "The Second Voyage", "artist": "A. Writer", "series": {"seriesId": "900", "sequenceNumber": 2,
     "sequenceDisplayName": "Book 2", "price": "$5.99", "buyParams": "productType=C&salableAdamId=302&price=5990"}},
    {"itemId": 303, "title": "Standalone", "artist": "B. Writer"},
    {"itemId": 401, "title": "Odd Kinds", "series": {"seriesId": 910, "sequenceNumber": "two", "sequenceDisplayName": 7,
     "price": 5, "buyParams": ["x"]}},
    {"itemId": 402, "title": "LONG", "series": {"seriesId": "910", "sequenceNumber": 2, "price": "PRICE"}}
  ],
  "services": {"series": {"900": {"title": "The Voyages", "artist": "A. Writer", "genre": "Fantasy"},
                          "910": {"title": 12}}}
})";

struct Answer {
    OBArray items;
    Ref<OBError> error;
};

class StoreSeriesLookupTest : public ::testing::Test {
protected:
    // Stops a test at once when the store program did not start, and shows its first line of
    // output as the reason.
    void SetUp() override { ASSERT_TRUE(store->isRunning()) << store->firstLine(); }

    static std::vector<std::string> scenarioArguments(const OBTemporaryDeviceRoot& root) {
        const std::string path = root.path() + "/series-scenario.json";
        // A title past the bound, in two-byte characters; a price no store shows.
        std::string scenario = kScenario;
        // 1500 characters of two bytes make 3000 bytes, well over the 1024 allowed for a title.
        std::string title;
        for (int i = 0; i < 1500; ++i) title += "\u00e9";
        scenario.replace(scenario.find("LONG"), 4, title);
        // 100 digits are over the 64 bytes allowed for a price.
        scenario.replace(scenario.find("PRICE"), 5, std::string(100, '9'));
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before its path is handed to the store program.
        std::ofstream(path) << scenario;
        return {"--scenario", path};
    }

    // Turns the asynchronous lookup into a plain call. The callback runs on another thread and
    // writes to this function's locals, so the pump has to wait for it before they are read.
    Answer lookUp(FLStoreSeriesLookup* lookup, const std::vector<std::string>& ids) {
        std::mutex lock;
        std::atomic<bool> done{false};
        Answer answer;
        lookup->lookUp(ids, [&](const OBArray& items, Ref<OBError> error) {
            std::lock_guard hold(lock);
            answer = {items, error};
            // Set while the lock is held, so the reader that sees it then waits at the lock until
            // the callback has finished writing.
            done = true;
        });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
        std::lock_guard hold(lock);
        return answer;
    }
    // Repeated identifiers collapse into one entry, so a size check counts distinct items.
    // Indexing the map with an absent identifier inserts a null value, which is why sizes are
    // checked before items are read.
    static std::map<std::string, OBValue> byId(const OBArray& items) {
        std::map<std::string, OBValue> out;
        for (const OBValue& item : items) out[item["davuId"].string()] = item;
        return out;
    }
    // The fixture's own route: the next lookups answer this instead.
    void fault(const std::string& json) {
        auto request = OBMutableURLRequest::requestWithURL(OBURL::URLWithString(store->base() + "/_fixture/fault"));
        request->setHTTPMethod("POST");
        request->setHTTPBody(OBData::fromString(json));
        request->setValue_forHTTPHeaderField("application/json", "Content-Type");
        // The request is waited for so that the fault is in place before the next lookup starts.
        // The handler holds its own reference to the semaphore, which therefore outlives a wait
        // that times out.
        Ref<OBDispatchSemaphore> done = OBDispatchSemaphore::make(0);
        OBURLSession::sharedSession()->dataTaskWithRequest_completionHandler(request, [done](const OBData&, OBURLResponse*, OBError*) {
            done->signal();
        })->resume();
        // A failed assertion here leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(done->wait(obDispatchTimeAfterSeconds(60)) == 0);
    }

    // Declared before the store because the store's arguments write the scenario file under this
    // root; members are built in this order and destroyed in reverse.
    OBTemporaryDeviceRoot root;
    std::unique_ptr<VSTestStoreBag> store = std::make_unique<VSTestStoreBag>(
        std::string(VYN_BINARY_DIR) + "/bin/store-fixture",
        OBDictionary{{"storeplatform-lookup-url", OBValue("/store/storeplatform-lookup-url")}, {"storefront", OBValue("143441-1,29")}},
        scenarioArguments(root));
};

TEST_F(StoreSeriesLookupTest, ABookOrItsSeriesBringsTheSeriesWithItsBooksOffers) {
    Ref<FLStoreSeriesLookup> lookup = FLStoreSeriesLookup::makeWithURLBag(store->bag());
    // From 301 all three rounds are needed (301, 900, 302); from 900 two do (900, then 301 and
    // 302). Both have to end with the same three items.
    for (const char* asked : {"301", "900"}) {
        Answer answer = lookUp(lookup.get(), {asked});
        ASSERT_FALSE(answer.error) << asked << ": " << answer.error->description();
        auto items = byId(answer.items);
        ASSERT_EQ(items.size(), 3u) << asked;
        const OBValue& series = items["900"];
        EXPECT_TRUE(series["isContainer"].boolValue());
        EXPECT_EQ(series["seriesId"].string(), "900");
        EXPECT_EQ(series["title"].string(), "The Voyages");
        EXPECT_EQ(series["author"].string(), "A. Writer");
        EXPECT_EQ(series["genre"].string(), "Fantasy");
        const OBValue& first = items["301"];
        EXPECT_FALSE(first["isContainer"].boolValue());
        EXPECT_EQ(first["seriesId"].string(), "900");
        EXPECT_EQ(first["title"].string(), "The First Voyage");
        EXPECT_EQ(first["sequenceNumber"].longLongValue(), 1);
        EXPECT_EQ(first["sequenceDisplayName"].string(), "Book 1");
        EXPECT_EQ(first["price"].string(), "$4.99");
        EXPECT_EQ(first["buyParams"].string(), "productType=C&salableAdamId=301&price=4990");
        EXPECT_EQ(items["302"]["price"].string(), "$5.99");
        EXPECT_EQ(items["302"]["sequenceNumber"].longLongValue(), 2);
    }

    // Each case gives no items for its own reason: 303 names no series, 999 is not in the
    // scenario, "abc" and the empty text are refused before any request, and the last list is
    // empty from the start.
    struct Case {
        std::vector<std::string> asked;
        size_t items;
    } nothing[] = {{{"303"}, 0}, {{"999"}, 0}, {{"abc", "", "0"}, 0}, {{}, 0}};
    for (const Case& c : nothing) {
        Answer answer = lookUp(lookup.get(), c.asked);
        EXPECT_FALSE(answer.error) << "a book outside any series, an unknown one and no identifiers are no failure";
        EXPECT_EQ(answer.items.size(), c.items);
    }

    // Wrong kinds are left out; an identifier given as a number is still one.
    auto odd = byId(lookUp(lookup.get(), {"401"}).items);
    // Book 401 leads to series 910 and that to book 402, so the three items also show that the
    // numeric 910 was followed.
    ASSERT_EQ(odd.size(), 3u);
    EXPECT_EQ(odd["401"]["seriesId"].string(), "910");
    // The scenario gives "two", 7, 5 and a list for these keys, and each fails its kind check
    // without costing the book its item.
    for (const char* key : {"sequenceNumber", "sequenceDisplayName", "price", "buyParams"}) EXPECT_TRUE(odd["401"][key].isNull()) << key;
    // The title is the number 12, so it is left out, yet the series still counts as a container.
    EXPECT_TRUE(odd["910"]["title"].isNull());
    EXPECT_TRUE(odd["910"]["isContainer"].boolValue());
    const std::string& cut = odd["402"]["title"].string();
    // The full 1024 bytes are kept because the bound is even and falls between two-byte
    // characters, leaving 512 of them.
    EXPECT_EQ(cut.size(), FLStoreSeriesLookup::kMaximumTextLength) << "cut between characters";
    EXPECT_EQ(cut.substr(0, 2), "\u00e9");
    EXPECT_TRUE(odd["402"]["price"].isNull());
}

TEST_F(StoreSeriesLookupTest, RepliesThatAreNoLookupAnswerAreErrors) {
    Ref<FLStoreSeriesLookup> lookup = FLStoreSeriesLookup::makeWithURLBag(store->bag());
    // In turn: JSON that is no dictionary, results that are a list, a body that is no JSON, and a
    // server error.
    const char* faults[] = {
        R"({"path": "/store/storeplatform-lookup-url", "status": 200, "headers": {"Content-Type": "application/json"}, "body": "[1, 2, 3]"})",
        R"({"path": "/store/storeplatform-lookup-url", "status": 200, "headers": {"Content-Type": "application/json"}, "body": "{\"results\": [1]}"})",
        R"({"path": "/store/storeplatform-lookup-url", "status": 200, "body": "not json at all"})",
        R"({"path": "/store/storeplatform-lookup-url", "status": 500})",
    };
    // A fault is used up by the lookup that meets it, so each round posts its own. Asking for one
    // book makes the first request fail, before any other is sent.
    for (const char* f : faults) {
        fault(f);
        Answer answer = lookUp(lookup.get(), {"301"});
        EXPECT_TRUE(answer.error) << f;
        EXPECT_TRUE(answer.items.empty()) << f;
    }
    EXPECT_FALSE(lookUp(lookup.get(), {"301"}).error) << "the faults are spent";
}

// Uses its own bag in place of the fixture's, which does name the lookup address.
TEST(StoreSeriesLookup, ABagWithoutTheLookupAddressIsAnError) {
    OBTemporaryDeviceRoot root;
    VSTestStoreBag bare(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", OBDictionary{{"storefront", OBValue("143441-1,29")}});
    ASSERT_TRUE(bare.isRunning());
    std::atomic<bool> done{false};
    Ref<OBError> error;
    // The lookup object is a temporary whose last outside reference goes with this statement; the
    // reference taken inside lookUp keeps it alive until the callback has run.
    FLStoreSeriesLookup::makeWithURLBag(bare.bag())->lookUp({"301"}, [&](const OBArray&, Ref<OBError> e) {
        error = e;
        done = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
    ASSERT_TRUE(error);
    // Domain and code show that the error is the lookup's own, which is used only when the bag
    // reports none.
    EXPECT_EQ(error->domain(), FLStoreSeriesLookupErrorDomain);
    EXPECT_EQ(error->code(), FLStoreSeriesLookupErrorNoLookupURL);
}

TEST_F(StoreSeriesLookupTest, TheSeriesManagerLearnsSeriesAndPricesThroughIt) {
    Ref<FLSeriesManager> manager = FLSeriesManager::makeWithPath(root.path() + "/Series.plist");
    // Only the function is handed over; it keeps the lookup object alive for the manager.
    manager->setLookup(FLStoreSeriesLookup::makeWithURLBag(store->bag())->lookup());
    std::atomic<bool> done{false};
    Ref<OBError> error;
    manager->updateSeriesDavuIds_completion({"900"}, [&](Ref<OBError> e) {
        error = e;
        done = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
    ASSERT_FALSE(error);
    // The series is listed as a container and its books as items, the split that isContainer makes
    // in the dictionaries.
    EXPECT_EQ(manager->allSeriesContainerIds(), std::vector<std::string>{"900"});
    EXPECT_EQ(manager->allSeriesItemDavuIds(), (std::vector<std::string>{"301", "302"}));
    std::map<std::string, std::string> prices;
    for (const Ref<FLSeriesItem>& item : manager->itemsOfSeriesId("900")) prices[item->davuId()] = item->price().string();
    EXPECT_EQ(prices, (std::map<std::string, std::string>{{"301", "$4.99"}, {"302", "$5.99"}}));

    std::string offer;
    // Reset before the second request; left true, the next wait would end at once and offer could
    // be read before it is written.
    done = false;
    manager->fetchBuyParametersForSeriesItemWithDavuId_completionHandler("302", [&](const std::string& p, Ref<OBError>) {
        offer = p;
        done = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
    // The text is the scenario's buyParams for book 302, unchanged on its way through the lookup
    // and the manager.
    EXPECT_EQ(offer, "productType=C&salableAdamId=302&price=5990");
}

}  // namespace
