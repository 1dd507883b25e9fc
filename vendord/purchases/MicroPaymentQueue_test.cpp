/*
 * Sends products requests and cancels through a real wire server and checks both the replies and
 * what the loopback store was asked. Each test connects with chosen entitlements, sends numbered
 * messages and pumps until the reply callback has filled an exchange shared with the test. The
 * same product is sold by two applications under different titles and prices, which shows on whose
 * behalf a request was made.
 */
#include "vendord/purchases/MicroPaymentQueue.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VKPaymentQueueClient.h"
#include "platform/frameworks/tradewell/VKProductsResponse.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSApplicationRecord.h"
#include "vendord/inapp/PaywickRequestQueue.h"
#include "vendord/purchases/SideStoreTestFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

// Products requests (10004) and their cancels (10003) over real sockets, answered by the in-app
// request queue against the loopback store.
namespace {

constexpr std::string_view kService = "com.orivane.vendord.paywick-test";

// Both applications sell "gems", so a lookup under the wrong bundle would still succeed, but with
// a different title and price. "unknown" is sold by neither and serves as the invalid identifier.
const char kScenario[] = R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
  "services": {"inApp": {"applications": {
      "com.example.game": {"products": [{"offerName": "gems", "title": "Gems", "price": 0.99, "locale": "en_GB"}]},
      "com.example.tester": {"products": [{"offerName": "gems", "title": "Tester's gems", "price": 1.99, "locale": "en_GB"}]}}}}})";

// Holds one reply, written by the channel's callback and polled by the test, with the lock
// guarding both sides. The optional keeps "no reply yet" apart from a reply that came back null.
struct Exchange {
    std::mutex lock;
    std::optional<OBValue> reply;
    bool replied() {
        std::lock_guard guard(lock);
        return reply.has_value();
    }
};

}  // namespace

class MicroPaymentQueueProductsTest : public SideStoreTest {
protected:
    // The observers are added before the server starts, so no message can arrive without a
    // handler. The scenario is loaded first because requests are answered from it.
    void SetUp() override {
        SideStoreTest::SetUp();
        start(kScenario);
        server = VSWyreServer::makeWithServiceName(std::string(kService));
        MicroPaymentQueue::paymentQueue()->observeWyreServer(server.get());
        ASSERT_TRUE(server->start(nullptr));
        // The unentitled client is this test program, an installed application.
        ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "com.example.tester"}, {"ApplicationType", "User"}}));
    }
    // Teardown goes in reverse: client channels are cancelled, then the server stops, and the base
    // fixture goes last because it holds the store they use.
    void TearDown() override {
        for (auto& channel : channels) channel->cancel();
        server->stop();
        SideStoreTest::TearDown();
    }
    Ref<VSWyreChannel> connect(const OBDictionary& entitlements) {
        registeredClientAuditToken("com.example.tester");
        // The link resolves to the path of the running test binary, which is the executable whose
        // entitlements are registered.
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        // Registration comes before connecting, so the new channel belongs to a client that
        // already has these entitlements. A later call registers the same executable again with
        // its own set.
        EXPECT_TRUE(VSEntitlementRegistry::shared()->registerExecutable(self, "com.example.tester", "1.0", entitlements, nullptr));
        auto channel = VSWyreChannel::connectToService(kService, nullptr);
        EXPECT_TRUE(channel);
        channel->resume();
        channels.push_back(channel);
        return channel;
    }
    // Returns at once with an exchange that the callback also owns, so a late reply still has
    // somewhere to write after the test has dropped it. The arguments are taken by value because
    // the message number is added under "0".
    std::shared_ptr<Exchange> send(VSWyreChannel* channel, int64_t number, OBDictionary arguments) {
        auto exchange = std::make_shared<Exchange>();
        arguments.set("0", number);
        channel->sendMessageWithReply(VSWyreMessage::make(OBValue(arguments)).get(), nullptr,
                                      [exchange](const Ref<VSWyreMessage>& reply, const Ref<OBError>&) {
                                          std::lock_guard guard(exchange->lock);
                                          // A failed send stores a null value, which still counts
                                          // as replied, so a waiting test is not held up by an
                                          // error.
                                          exchange->reply = reply ? reply->dictionary() : OBValue();
                                      });
        return exchange;
    }
    OBValue products(VSWyreChannel* channel, const OBValue& client = OBValue()) {
        OBDictionary arguments{{"1", OBArray{"gems", "unknown"}}};
        // Key "2" names the client to ask for and is left out when none is given, so the request
        // is made as the caller itself.
        if (!client.isNull()) arguments.set("2", client);
        auto exchange = send(channel, 10004, arguments);
        EXPECT_TRUE(OBTestPump::runUntil([&] { return exchange->replied(); }));
        return exchange->reply.value_or(OBValue());
    }
    static OBValue gameClient() {
        auto client = VKPaymentQueueClient::make();
        client->setBundleIdentifier("com.example.game");
        client->setEnvironmentType(VKPaymentQueueEnvironmentProduction);
        return client->copyWyreEncoding();
    }
    std::vector<std::string> bundlesAsked() {
        std::vector<std::string> bundles;
        for (const auto& request : requestsFor("/store/p2-product-offers")) {
            // The recorded query is only the part after the question mark, so it is put behind a
            // dummy address to let the URL parser split and decode it.
            auto url = OBURL::URLWithString("http://x/?" + request["query"].stringValue());
            for (const auto& item : url->queryItems())
                if (item.name == "bid") bundles.push_back(item.value.value_or(""));
        }
        return bundles;
    }
    static OBDictionary privateEntitlement() { return {{"com.orivane.vendord.private", true}}; }

    Ref<VSWyreServer> server;
    std::vector<Ref<VSWyreChannel>> channels;
};

TEST_F(MicroPaymentQueueProductsTest, TheReplyCarriesTheProductsAndTheInvalidIdentifiers) {
    auto channel = connect({});
    OBValue reply = products(channel.get());
    EXPECT_EQ(reply["0"].longLongValue(), PaywickRequestQueueMessageNumber);
    // Key "2" carries the error, so a successful reply must not have it.
    EXPECT_FALSE(reply.dictionary().contains("2"));
    auto response = VKProductsResponse::initWithWyreEncoding(reply["1"]);
    ASSERT_TRUE(response);
    ASSERT_EQ(response->products().size(), 1u);
    // The title is that of the tester's product, which shows that an unentitled caller without a
    // client record asks as its own bundle.
    EXPECT_EQ(response->products()[0]->localizedTitle(), "Tester's gems");
    EXPECT_TRUE(response->products()[0]->priceLocale());
    EXPECT_EQ(response->invalidProductIdentifiers(), std::vector<std::string>{"unknown"});
}

// Naming another application takes both the entitlement and a record that decodes. If either is
// missing, the request falls back to the caller's own bundle instead of failing.
TEST_F(MicroPaymentQueueProductsTest, OnlyAnEntitledClientMayNameTheApplication) {
    struct Case { const char* name; bool entitled; OBValue client; const char* bundle; };
    const Case cases[] = {
        {"unentitled naming another bundle", false, gameClient(), "com.example.tester"},
        {"entitled naming another bundle", true, gameClient(), "com.example.game"},
        {"entitled with a record that does not decode", true, OBValue("not a record"), "com.example.tester"},
    };
    for (const auto& c : cases) {
        // Clearing the store between cases leaves just this case's request in its log, so the
        // comparison with a single bundle also proves that one request was made.
        store->reset();
        auto channel = connect(c.entitled ? privateEntitlement() : OBDictionary{});
        OBValue reply = products(channel.get(), c.client);
        EXPECT_EQ(reply["0"].longLongValue(), PaywickRequestQueueMessageNumber) << c.name;
        EXPECT_EQ(bundlesAsked(), std::vector<std::string>{c.bundle}) << c.name;
    }
}

TEST_F(MicroPaymentQueueProductsTest, AFailedRequestRepliesWithItsErrorAndAnEmptyResponse) {
    ASSERT_TRUE(store->addFault(R"({"path": "/store/p2-product-offers", "status": 500})"));
    auto channel = connect({});
    OBValue reply = products(channel.get());
    EXPECT_EQ(reply["0"].longLongValue(), PaywickRequestQueueMessageNumber);
    // The error travels as encoded data under "2", while "1" still holds a response that decodes,
    // with an empty product list.
    ASSERT_TRUE(reply["2"].isData());
    auto response = VKProductsResponse::initWithWyreEncoding(reply["1"]);
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->products().empty());
}

TEST_F(MicroPaymentQueueProductsTest, ACancelledRequestGetsNoReply) {
    ASSERT_TRUE(store->addFault(R"({"path": "/store/p2-product-offers", "delay": 1})"));
    auto channel = connect({});
    auto cancelled = send(channel.get(), 10004, {{"1", OBArray{"gems"}}});
    // The cancel names no particular request: it carries the message number alone and applies to
    // the connection it arrives on.
    channel->sendMessage(VSWyreMessage::make(VSWyreCreateMessageDictionary(10003)).get());
    // Messages of one connection are handled in order: once this is answered the cancel was handled.
    products(channel.get());
    EXPECT_FALSE(cancelled->replied());
}
