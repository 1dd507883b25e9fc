/*
 * Runs bag loads against a loopback HTTP server and checks what they return, what the cache keeps,
 * what is posted and how many requests were made. A test points a store preference at a server
 * path, queues a load and pumps until it finishes. The request count tells a cached answer from a
 * fetched one, so the shared cache is emptied around the tests. The last test makes the same load
 * from inside another operation's run.
 */
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

// Both bodies carry the same storefront, expiry and kinds, so one set of expectations serves the
// two formats.
const char kPlistBag[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>storefront</key><string>143441-1,29</string><key>bag-expiry</key><integer>60</integer>"
    "<key>availableStorefrontItemKinds</key><array><string>ebook</string><string>audiobook</string></array>"
    "</dict></plist>";
const char kJSONBag[] =
    R"({"storefront": "143441-1,29", "bag-expiry": 60, "availableStorefrontItemKinds": ["ebook", "audiobook"]})";

// A store server on the loopback interface and the store's preferences pointing at it.
class VILoadURLBag : public ::testing::Test {
protected:
    // The cache is shared by the whole process: a bag left by an earlier test would answer a load
    // with no request and upset the counts.
    void SetUp() override { VIURLBagCache::sharedCache()->invalidateAllURLBags(); }
    void TearDown() override { VIURLBagCache::sharedCache()->invalidateAllURLBags(); }

    // The key carries the bag type: "URLBagURL" is read for type 0 and "URLBagURL-3" for type 3.
    // The value goes into the store's own preference domain, where the load looks for it.
    void setBagAddress(const std::string& key, const std::string& address) {
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(address), key);
    }
    // Queues one load and pumps until it finishes. The wait is an EXPECT, so a load that never
    // finishes is still returned and the caller's own checks run on it.
    Ref<VILoadURLBagOperation> load(Ref<VSURLBagContext> context) {
        Ref<VILoadURLBagOperation> op = VILoadURLBagOperation::initWithBagContext(context.get());
        queue->addOperation(op.get());
        EXPECT_TRUE(OBTestPump::runUntil([&] { return op->isFinished(); }));
        return op;
    }

    // Members are built from the top down and destroyed from the bottom up, so the device root is
    // there before the server and the queue and outlives both.
    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    Ref<VIOperationQueue> queue = VIOperationQueue::make("bags");
};

}  // namespace

TEST_F(VILoadURLBag, LoadsAPropertyListOrJSONBagAndKeepsIt) {
    for (const char* body : {kPlistBag, kJSONBag}) {
        SCOPED_TRACE(body);
        // Both passes use bag type 0, so without this the JSON pass would be answered by the
        // property list's bag.
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        server.handle("/bag", OBTestHTTPResponse::text(body));
        setBagAddress("URLBagURL", server.URLString("/bag"));
        // The server's record runs on across the passes, so the count is taken relative to this: 0
        // before the first pass and 1 before the second, with 1 and 2 expected at the end of them.
        size_t before = server.requestsForPath("/bag").size();
        std::vector<Ref<OBObject>> posted;
        // No sender is named, because the notice's object is the bag itself, which does not exist
        // yet.
        auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            VIURLBagDidLoadNotification, nullptr, nullptr, [&](OBNotification* n) { posted.emplace_back(n->object()); });

        Ref<VILoadURLBagOperation> op = load(VSURLBagContext::contextWithBagType(0));
        ASSERT_TRUE(op->success()) << (op->error() ? op->error()->localizedDescription() : "");
        ASSERT_TRUE(op->URLBag());
        // Nothing is pumped between the load finishing and this check, so the notice has to be out
        // by the time the operation reports that it is finished.
        ASSERT_EQ(posted.size(), 1u) << "a loaded bag is posted";
        // Compares identity, not content: the posted object must be the very bag the operation
        // returns. The cast brings both pointers to the same base type.
        EXPECT_EQ(posted[0].get(), static_cast<OBObject*>(op->URLBag().get()));
        EXPECT_EQ(op->URLBag()->storeFrontIdentifier(), "143441-1,29");
        OBValue kinds = OBValue::array({OBValue("ebook"), OBValue("audiobook")});
        EXPECT_EQ(op->URLBag()->availableStorefrontItemKinds(), kinds);
        EXPECT_EQ(VSDevice::currentDevice()->availableItemKinds(), kinds) << "the kinds are kept on the device";

        Ref<VILoadURLBagOperation> again = load(VSURLBagContext::contextWithBagType(0));
        EXPECT_TRUE(again->success());
        EXPECT_EQ(again->URLBag(), op->URLBag()) << "the second load is the cached bag";
        EXPECT_EQ(server.requestsForPath("/bag").size(), before + 1);
        EXPECT_EQ(posted.size(), 1u) << "a cached bag is not posted again";
        // The block refers to this pass's vector, so the observer has to go before the vector
        // does.
        OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    }
}

TEST_F(VILoadURLBag, LoadsOfOneBagAtOnceMakeOneRequestAndShareItsAnswer) {
    // Atomics, because the handler waits on its own thread while the test's thread pumps and then
    // sets the flag.
    std::atomic<bool> release{false};
    std::atomic<int> asked{0};
    // The wait is bounded at 30000 sleeps of 1 ms, about half a minute, so a test that stops early
    // and never sets the flag does not hold the handler for good.
    server.handle("/bag", [&](const OBTestHTTPRequest&) {
        ++asked;
        // The first request is held until every load has started.
        for (int waited = 0; !release && waited < 30000; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return OBTestHTTPResponse::text(kJSONBag);
    });
    setBagAddress("URLBagURL", server.URLString("/bag"));
    std::atomic<int> posted{0};
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VIURLBagDidLoadNotification, nullptr, nullptr, [&](OBNotification*) { ++posted; });
    // The loads are queued without waiting in between, unlike load(), so that they overlap.
    std::vector<Ref<VILoadURLBagOperation>> loads;
    for (int i = 0; i < 4; ++i) {
        loads.push_back(VILoadURLBagOperation::initWithBagContext(VSURLBagContext::contextWithBagType(0).get()));
        queue->addOperation(loads.back().get());
    }
    // All four must have started before the answer is let go. One that started later could be
    // served from the cache, which would say nothing about sharing a request.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        return std::all_of(loads.begin(), loads.end(), [](const auto& l) { return l->isExecuting() || l->isFinished(); });
    }));
    // A load that is executing may not have reached the server yet, so the first request is
    // awaited before requests are counted.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return asked > 0; }));
    OBTestPump::drain();  // every load is waiting: for the server, or for the load before it
    // Counted while the answer is still held back, so the cache cannot be what kept the other
    // three loads from asking.
    EXPECT_EQ(asked, 1);
    release = true;
    ASSERT_TRUE(OBTestPump::runUntil([&] { return std::all_of(loads.begin(), loads.end(), [](const auto& l) { return l->isFinished(); }); }));
    for (const auto& l : loads) {
        ASSERT_TRUE(l->success());
        EXPECT_EQ(l->URLBag(), loads[0]->URLBag());
    }
    EXPECT_EQ(server.requestsForPath("/bag").size(), 1u);
    // Lets late notices arrive before counting; a second one would otherwise go unseen.
    OBTestPump::drain();
    EXPECT_EQ(posted, 1) << "one load, one notice";
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());

    // A failure is shared the same way, and the next load asks again.
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
    // A new handler for the path does not clear the recorded requests, so the count goes on from
    // 1.
    server.handle("/bag", OBTestHTTPResponse::text("down", 500));
    Ref<VILoadURLBagOperation> failed = load(VSURLBagContext::contextWithBagType(0));
    EXPECT_FALSE(failed->success());
    EXPECT_FALSE(load(VSURLBagContext::contextWithBagType(0))->success());
    // 1 request from the shared load plus 1 for each of the two failures makes 3. Had the failure
    // been cached, the second failing load would have left it at 2.
    EXPECT_EQ(server.requestsForPath("/bag").size(), 3u);
}

TEST_F(VILoadURLBag, SendsTheContextsFieldsToTheAddressOfItsBagTypeWhileUsingTheNetwork) {
    std::atomic<bool> usingNetwork{false};
    server.handle("/bag-3", [&](const OBTestHTTPRequest&) {
        // Sampled inside the handler, while the request is in progress; once load() returns the
        // use has already ended, which is checked further down.
        usingNetwork = VINetworkObserver::sharedObserver()->isUsingNetwork();
        return OBTestHTTPResponse::text(kJSONBag);
    });
    // Type 0's address is a decoy: a type 3 load has to read the key ending in -3 and leave this
    // one alone.
    setBagAddress("URLBagURL", server.URLString("/bag-0"));
    setBagAddress("URLBagURL-3", server.URLString("/bag-3"));
    Ref<VSURLBagContext> context = VSURLBagContext::contextWithBagType(3);
    context->setUserAgent("Folians/1.0");
    context->setValue_forHTTPHeaderField("143441-1,29", "X-Store-Front");

    Ref<VILoadURLBagOperation> op = load(context);
    ASSERT_TRUE(op->success());
    std::vector<OBTestHTTPRequest> requests = server.requestsForPath("/bag-3");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("User-Agent"), "Folians/1.0");
    EXPECT_EQ(requests[0].header("X-Store-Front"), "143441-1,29");
    EXPECT_TRUE(usingNetwork);
    EXPECT_FALSE(VINetworkObserver::sharedObserver()->isUsingNetwork());
    EXPECT_TRUE(server.requestsForPath("/bag-0").empty());
}

TEST_F(VILoadURLBag, AFieldCannotAddLinesToTheRequest) {
    server.handle("/bag", OBTestHTTPResponse::text(kJSONBag));
    setBagAddress("URLBagURL", server.URLString("/bag"));
    Ref<VSURLBagContext> context = VSURLBagContext::contextWithBagType(0);
    // CR LF ends a header line in HTTP, so written out unchanged these fields would reach the
    // server as extra headers. One tries it through a value, the other through a field name.
    context->setUserAgent("Folians/1.0\r\nX-Injected: yes");
    context->setValue_forHTTPHeaderField("1", "X-Bad\r\nX-Name-Injected: yes");

    Ref<VILoadURLBagOperation> op = load(context);
    std::vector<OBTestHTTPRequest> requests = server.requestsForPath("/bag");
    // The load still goes out once: fields like these do not stop the request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].header("X-Injected"));
    EXPECT_FALSE(requests[0].header("X-Name-Injected"));
}

TEST_F(VILoadURLBag, AStaleBagIsLoadedAgain) {
    // The clock is moved by hand and has to be in place before the first load, so that the bag's
    // age is measured on it from 0.
    OBManualClockScope clock(0);
    server.handle("/bag", OBTestHTTPResponse::text(kJSONBag));
    setBagAddress("URLBagURL", server.URLString("/bag"));
    ASSERT_TRUE(load(VSURLBagContext::contextWithBagType(0))->success());
    // Age 59 against a bag-expiry of 60: still fresh, so the request count stays at 1.
    OBClock::shared().advance(59);
    ASSERT_TRUE(load(VSURLBagContext::contextWithBagType(0))->success());
    EXPECT_EQ(server.requestsForPath("/bag").size(), 1u);
    // 59 + 1 = 60: a bag is stale as soon as its age reaches the expiry, not only after it, so
    // this load asks again.
    OBClock::shared().advance(1);
    ASSERT_TRUE(load(VSURLBagContext::contextWithBagType(0))->success());
    EXPECT_EQ(server.requestsForPath("/bag").size(), 2u);
}

TEST_F(VILoadURLBag, WhatCannotBeLoadedIsAnErrorAndNotKept) {
    server.handle("/broken", OBTestHTTPResponse::text("down", 500));
    server.handle("/list", OBTestHTTPResponse::json("[1, 2]"));
    server.handle("/junk", OBTestHTTPResponse::text("not a bag"));
    // Among these are a 500 answer, valid JSON that is an array and not a dictionary, text in
    // neither format, a path with no handler, and a scheme that is not HTTP.
    const std::string addresses[] = {"", server.URLString("/broken"), server.URLString("/list"),
                                     server.URLString("/junk"), server.URLString("/missing"), "ftp://127.0.0.1/bag"};
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        setBagAddress("URLBagURL", address);
        Ref<VILoadURLBagOperation> op = load(VSURLBagContext::contextWithBagType(0));
        EXPECT_FALSE(op->success());
        EXPECT_TRUE(op->error());
        EXPECT_FALSE(op->URLBag());
        // The passes share bag type 0, so anything kept from one failure would also answer the
        // next address in its place.
        EXPECT_FALSE(VIURLBagCache::sharedCache()->URLBagForContext(VSURLBagContext::contextWithBagType(0).get()));
    }
}

TEST_F(VILoadURLBag, ABagPastTheBoundIsRefusedAndTheCachedBagKept) {
    server.handle("/bag", OBTestHTTPResponse::text(kJSONBag));
    setBagAddress("URLBagURL", server.URLString("/bag"));
    // A bag of type 0 is loaded first as a bystander; the refusals of type 1 below must not push
    // it out.
    Ref<VILoadURLBagOperation> production = load(VSURLBagContext::contextWithBagType(0));
    ASSERT_TRUE(production->success());

    // A real dictionary, only padded: just within the bound it loads, one byte past it is refused as it arrives.
    auto padded = [](size_t total) {
        // The filler makes up the difference, so the body is exactly total bytes: head is 42 bytes
        // and tail 2, so 16777216 takes 16777172 of filler. A total under 44 would wrap the
        // unsigned subtraction.
        std::string head = R"({"storefront": "143441-1,29", "padding": ")", tail = "\"}";
        return head + std::string(total - head.size() - tail.size(), 'x') + tail;
    };
    // The exact message is compared, which tells a refusal for size from a parse or transport
    // failure.
    const std::string refused = "The URL bag is larger than 4 MiB.";
    struct Case {
        size_t bytes;
        bool loads;
    };
    // The limit itself must load and one byte more must not, which fixes the bound as inclusive;
    // 16 MiB is a body far past it.
    for (const Case& c : {Case{VILoadURLBagOperation::kMaximumBagBytes, true}, Case{VILoadURLBagOperation::kMaximumBagBytes + 1, false},
                          Case{16u << 20, false}}) {
        SCOPED_TRACE(c.bytes);
        // Only type 1 is dropped. Clearing the whole cache would also lose the type 0 bag that the
        // end of the test looks for.
        VIURLBagCache::sharedCache()->invalidateURLBagForContext(VSURLBagContext::contextWithBagType(1).get());
        std::string body = padded(c.bytes);
        server.handle("/sandbox-bag", OBTestHTTPResponse::text(body));
        // The stream is a temporary, so the file is flushed and closed before the load reads it;
        // binary mode keeps the byte count exact.
        std::ofstream(root.path() + "/bag.json", std::ios::binary) << body;
        // The same bytes come once over HTTP and once from a file, since the bound has to hold for
        // both ways of reading.
        for (const std::string& address : {server.URLString("/sandbox-bag"), "file://" + root.path() + "/bag.json"}) {
            SCOPED_TRACE(address);
            setBagAddress("URLBagURL-1", address);
            Ref<VILoadURLBagOperation> op = load(VSURLBagContext::contextWithBagType(1));
            EXPECT_EQ(op->success(), c.loads);
            if (!c.loads) {
                ASSERT_TRUE(op->error());
                EXPECT_EQ(op->error()->localizedDescription(), refused);
                EXPECT_FALSE(VIURLBagCache::sharedCache()->URLBagForContext(VSURLBagContext::contextWithBagType(1).get()));
            }
            // Without this a bag loaded over HTTP would answer the file pass from the cache, and
            // the file would never be read.
            VIURLBagCache::sharedCache()->invalidateURLBagForContext(VSURLBagContext::contextWithBagType(1).get());
        }
    }
    // The bag already loaded is still the one served.
    EXPECT_EQ(VIURLBagCache::sharedCache()->URLBagForContext(VSURLBagContext::contextWithBagType(0).get()), production->URLBag());
    // Still the one request from the start of the test: the type 0 bag was not fetched again.
    EXPECT_EQ(server.requestsForPath("/bag").size(), 1u);
}

namespace {
// Loads a bag from inside its own run, as the store's operations do.
class TBagReadingOperation : public VIOperation {
public:
    static Ref<TBagReadingOperation> make() {
        // Registers the class before its first instance is made. The function-local static makes
        // that happen once, however many operations the tests create.
        static bool once = [] {
            OBRegistry::shared().def<TBagReadingOperation, VIOperation>("TBagReadingOperation").factory(nullptr);
            return true;
        }();
        (void)once;
        return adopt(new TBagReadingOperation);
    }
    // Filled in by run() and read by the test after the operation has finished.
    Ref<VIURLBag> bag;
    bool loaded = false;
    Ref<OBError> error;

protected:
    // Asks twice: first for the bag and the reason of a failure, then for a plain yes or no. The
    // second call passes null for the error, which the base class tests before writing.
    void run() override {
        Ref<VSURLBagContext> context = VSURLBagContext::contextWithBagType(0);
        bag = loadedURLBagWithContext_returningError(context.get(), &error);
        loaded = loadURLBagWithContext_returningError(context.get(), nullptr);
    }
};
}  // namespace

TEST_F(VILoadURLBag, AnOperationLoadsItsBagInsideItselfOrAnswersWhyNot) {
    auto read = [&] {
        Ref<TBagReadingOperation> operation = TBagReadingOperation::make();
        queue->addOperation(operation.get());
        EXPECT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
        return operation;
    };
    // No address has been set yet, so both asks in run() fail.
    Ref<TBagReadingOperation> without = read();
    EXPECT_FALSE(without->bag);
    EXPECT_FALSE(without->loaded);
    ASSERT_TRUE(without->error) << "no address: the load's error";

    server.handle("/bag", OBTestHTTPResponse::text(kPlistBag));
    // The address is set only now. The earlier failure was not kept, so the new operation's load
    // goes to the server.
    setBagAddress("URLBagURL", server.URLString("/bag"));
    Ref<TBagReadingOperation> with = read();
    ASSERT_TRUE(with->bag);
    EXPECT_EQ(with->bag->storeFrontIdentifier(), "143441-1,29");
    EXPECT_TRUE(with->loaded);
    EXPECT_FALSE(with->error);
    EXPECT_EQ(server.requestsForPath("/bag").size(), 1u) << "the second ask takes the cached bag";
}
