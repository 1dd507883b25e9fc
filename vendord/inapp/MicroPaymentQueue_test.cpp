#include "vendord/inapp/MicroPaymentQueue.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VKDownload.h"
#include "platform/frameworks/tradewell/VKMutablePayment.h"
#include "platform/frameworks/tradewell/VKPayment.h"
#include "platform/frameworks/tradewell/VKPaymentTransaction.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/frame/OBThread+GraphstoreAdditions.h"
#include "vendord/inapp/MicroPayment.h"
#include "vendord/inapp/MicroPaymentClient.h"
#include "vendord/inapp/PaywickRequestOperationQueue.h"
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
#include <algorithm>
#include <map>
#include <mutex>

// Products requests (10004) and their cancels (10003) over real sockets, answered by the in-app
// request queue against the loopback store.
namespace {

constexpr std::string_view kService = "com.orivane.vendord.paywick-test";

const char kScenario[] = R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
  "services": {"inApp": {"applications": {
      "com.example.game": {"products": [{"offerName": "gems", "title": "Gems", "price": 0.99, "locale": "en_GB"}]},
      "com.example.tester": {"products": [{"offerName": "gems", "title": "Tester's gems", "price": 1.99, "locale": "en_GB"}]}}}}})";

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
    void SetUp() override {
        SideStoreTest::SetUp();
        start(kScenario);
        server = VSWyreServer::makeWithServiceName(std::string(kService));
        MicroPaymentQueue::paymentQueue()->observeWyreServer(server.get());
        ASSERT_TRUE(server->start(nullptr));
        // The unentitled client is this test program, an installed application.
        ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "com.example.tester"}, {"ApplicationType", "User"}}));
    }
    void TearDown() override {
        for (auto& channel : channels) channel->cancel();
        server->stop();
        SideStoreTest::TearDown();
    }
    Ref<VSWyreChannel> connect(const OBDictionary& entitlements) {
        registeredClientAuditToken("com.example.tester");
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        EXPECT_TRUE(VSEntitlementRegistry::shared()->registerExecutable(self, "com.example.tester", "1.0", entitlements, nullptr));
        auto channel = VSWyreChannel::connectToService(kService, nullptr);
        EXPECT_TRUE(channel);
        channel->resume();
        channels.push_back(channel);
        return channel;
    }
    std::shared_ptr<Exchange> send(VSWyreChannel* channel, int64_t number, OBDictionary arguments) {
        auto exchange = std::make_shared<Exchange>();
        arguments.set("0", number);
        channel->sendMessageWithReply(VSWyreMessage::make(OBValue(arguments)).get(), nullptr,
                                      [exchange](const Ref<VSWyreMessage>& reply, const Ref<OBError>&) {
                                          std::lock_guard guard(exchange->lock);
                                          exchange->reply = reply ? reply->dictionary() : OBValue();
                                      });
        return exchange;
    }
    OBValue products(VSWyreChannel* channel, const OBValue& client = OBValue()) {
        OBDictionary arguments{{"1", OBArray{"gems", "unknown"}}};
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
    EXPECT_FALSE(reply.dictionary().contains("2"));
    auto response = VKProductsResponse::initWithWyreEncoding(reply["1"]);
    ASSERT_TRUE(response);
    ASSERT_EQ(response->products().size(), 1u);
    EXPECT_EQ(response->products()[0]->localizedTitle(), "Tester's gems");
    EXPECT_TRUE(response->products()[0]->priceLocale());
    EXPECT_EQ(response->invalidProductIdentifiers(), std::vector<std::string>{"unknown"});
}

TEST_F(MicroPaymentQueueProductsTest, OnlyAnEntitledClientMayNameTheApplication) {
    struct Case { const char* name; bool entitled; OBValue client; const char* bundle; };
    const Case cases[] = {
        {"unentitled naming another bundle", false, gameClient(), "com.example.tester"},
        {"entitled naming another bundle", true, gameClient(), "com.example.game"},
        {"entitled with a record that does not decode", true, OBValue("not a record"), "com.example.tester"},
    };
    for (const auto& c : cases) {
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
    ASSERT_TRUE(reply["2"].isData());
    auto response = VKProductsResponse::initWithWyreEncoding(reply["1"]);
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->products().empty());
}

TEST_F(MicroPaymentQueueProductsTest, ACancelledRequestGetsNoReply) {
    ASSERT_TRUE(store->addFault(R"({"path": "/store/p2-product-offers", "delay": 1})"));
    auto channel = connect({});
    auto cancelled = send(channel.get(), 10004, {{"1", OBArray{"gems"}}});
    channel->sendMessage(VSWyreMessage::make(VSWyreCreateMessageDictionary(10003)).get());
    // Messages of one connection are handled in order: once this is answered the cancel was handled.
    products(channel.get());
    EXPECT_FALSE(cancelled->replied());
}

// The payment road over real sockets: an application registers its queue, adds payments, hears them bought
// through the loopback store, finishes them and restores its earlier ones, against the daemon's main store.
namespace {

// The daemon's main store is the process's, shared by the cases (and by repeated runs): each run's
// applications have names of their own.
std::string runSuffix() {
    static int runs = 0;
    return "-" + std::to_string(++runs);
}

std::string paymentsScenario(const std::string& suffix) {
    std::string scenario = R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
  "services": {"inApp": {"applications": {
      "com.example.game": {"products": [{"offerName": "gems", "title": "Gems", "price": 0.99, "locale": "en_GB"}]},
      "com.example.other": {"products": [{"offerName": "coins", "title": "Coins", "price": 0.49, "locale": "en_GB"}]},
      "com.example.starter": {"products": [{"offerName": "starter-gems", "title": "Gems", "price": 0.99, "locale": "en_GB"}]},
      "com.example.hosted": {"products": [{"offerName": "pack", "title": "Pack", "price": 1.99, "locale": "en_GB", "contentFile": "pack.zip",
                                           "size": 1024, "version": "1.0"}]}},
    "completed": {"com.example.game": {"pageSize": 2, "payments": [
      {"offer-name": "old-1", "quantity": 1, "transaction-id": "101"}, {"offer-name": "old-2", "quantity": 1, "transaction-id": "102"},
      {"offer-name": "old-3", "quantity": 1, "transaction-id": "103"}, {"offer-name": "old-4", "quantity": 1, "transaction-id": "104"},
      {"offer-name": "old-5", "quantity": 1, "transaction-id": "105"}]}}}}})";
    for (const char* bundle : {"com.example.game", "com.example.other", "com.example.starter", "com.example.hosted"}) {
        const std::string name = std::string("\"") + bundle + "\"";
        for (size_t at = scenario.find(name); at != std::string::npos; at = scenario.find(name, at + 1))
            scenario.replace(at, name.size(), std::string("\"") + bundle + suffix + "\"");
    }
    return scenario;
}

// What one application hears on its callback connection.
struct Application {
    Ref<VSWyreChannel> channel;
    Ref<VSWyreConnection> callback = VSWyreConnection::make();
    std::mutex lock;
    std::vector<std::pair<int64_t, OBValue>> heard;
    OBValue client;

    std::vector<Ref<VKPaymentTransaction>> transactionsOf(int64_t number) {
        std::lock_guard guard(lock);
        std::vector<Ref<VKPaymentTransaction>> found;
        for (const auto& [heardNumber, payload] : heard)
            if (heardNumber == number)
                for (const auto& encoded : payload.isArray() ? payload.array() : OBArray{})
                    if (auto transaction = VKPaymentTransaction::initWithWyreEncoding(encoded)) found.push_back(transaction);
        return found;
    }
    size_t count(int64_t number) {
        std::lock_guard guard(lock);
        return size_t(std::count_if(heard.begin(), heard.end(), [&](const auto& entry) { return entry.first == number; }));
    }
    // The open transactions (10006), as an application that heard only 20001 asks for them.
    std::vector<Ref<VKPaymentTransaction>> open() {
        auto reply = VSWyreMessage::make(OBValue(OBDictionary{{"0", 10006}, {"2", client}}));
        Ref<OBError> error;
        Ref<VSWyreMessage> answer = channel->sendMessageWithReplySync(reply.get(), &error);
        std::vector<Ref<VKPaymentTransaction>> found;
        OBValue list = answer ? VSWyreCreateCFObjectFromWyreObject(answer->dictionary())["0"] : OBValue();
        for (const auto& encoded : list.isArray() ? list.array() : OBArray{})
            if (auto transaction = VKPaymentTransaction::initWithWyreEncoding(encoded)) found.push_back(transaction);
        return found;
    }
    std::optional<std::string> purchased(const std::string& product) {
        for (const auto& transaction : open())
            if (transaction->payment()->productIdentifier() == product && transaction->transactionState() == VKPaymentTransactionStatePurchased)
                return transaction->transactionIdentifier();
        return std::nullopt;
    }
};

}  // namespace

class MicroPaymentQueuePaymentsTest : public MicroPaymentQueueProductsTest {
protected:
    void SetUp() override {
        MicroPaymentQueueProductsTest::SetUp();
        suffix = runSuffix();
        start(paymentsScenario(suffix));
        OBBundle::setMainBundle(OBBundle::bundleWithPath(VYN_BINARY_DIR "/bin/vendord.bundle"));
        // The buy reads the accounts from the daemon's own store.
        accounts = DaemonAccountStore::defaultStore();
        VSAccountStore::setDefaultStore(accounts.get());
        signIn();
        MicroPaymentQueue::paymentQueue()->resetForTesting();
    }
    void TearDown() override {
        OBTestPump::runUntil([] { return PaywickRequestOperationQueue()->operationCount() == 0; });
        MicroPaymentQueue::paymentQueue()->waitUntilIdle();
        apps.clear();
        OBBundle::setMainBundle(previousBundle);
        MicroPaymentQueueProductsTest::TearDown();
    }
    Application& registerApplication(const std::string& bundle) {
        auto app = std::make_unique<Application>();
        app->channel = connect({{"com.orivane.paywick.client-override", true}});
        auto description = VKPaymentQueueClient::make();
        description->setBundleIdentifier(bundle);
        description->setEnvironmentType(VKPaymentQueueEnvironmentProduction);
        app->client = description->copyWyreEncoding();
        Application* raw = app.get();
        app->callback->setMessageBlock([raw](const Ref<VSWyreMessage>& message) {
            // A coalesced change waits for its answer before the next one goes out.
            if (Ref<VSWyreMessage> reply = message->createReply())
                if (VSWyreChannel* channel = raw->callback->wyreConnection()) channel->sendMessage(reply.get());
            OBValue decoded = VSWyreCreateCFObjectFromWyreObject(message->dictionary());
            std::lock_guard guard(raw->lock);
            raw->heard.emplace_back(decoded["0"].longLongValue(), decoded["1"]);
        });
        auto registered = send(app->channel.get(), 10005, {{"1", OBValue(app->callback->createWyreEndpoint())}, {"2", app->client}});
        EXPECT_TRUE(OBTestPump::runUntil([&] { return registered->replied(); }));
        apps.push_back(std::move(app));
        return *raw;
    }
    void add(Application& app, const std::string& product) {
        auto payment = VKMutablePayment::make();
        payment->setProductIdentifier(product);
        payment->setQuantity(1);
        OBDictionary arguments{{"0", 10000}, {"1", VKPaymentTransaction::initWithPayment(payment.get())->copyWyreEncoding()}, {"3", app.client}};
        app.channel->sendMessage(VSWyreMessage::make(OBValue(arguments)).get());
    }
    // Stored payments of this run's clients: product → state.
    std::map<std::string, int64_t> storedStates() const {
        std::map<std::string, int64_t> states;
        OBManagedObjectContext* context = OBThread_beginManagedContextSession();
        OBValue all = context->executeFetchRequest_error(OBFetchRequest::fetchRequestWithEntityName("MicroPayment").get(), nullptr);
        for (const auto& found : all.array()) {
            auto payment = found.objectAs<MicroPayment>();
            Ref<MicroPaymentClient> owner = payment ? payment->client() : nullptr;
            const std::string bundle = owner ? owner->identifier().value_or("") : "";
            if (bundle.size() >= suffix.size() && bundle.compare(bundle.size() - suffix.size(), suffix.size(), suffix) == 0)
                states[payment->productIdentifier().value_or("")] = payment->state();
        }
        OBThread_endManagedContextSession();
        return states;
    }

    Ref<OBBundle> previousBundle = OBBundle::mainBundle();
    std::vector<std::unique_ptr<Application>> apps;
    std::string suffix;
};

TEST_F(MicroPaymentQueuePaymentsTest, PaymentsAreBoughtOneAtATimeFinishedAndRestoredInRanges) {
    Application& game = registerApplication("com.example.game" + suffix);
    Application& other = registerApplication("com.example.other" + suffix);
    add(game, "gems");
    game.open();  // answered after the add: the game's payment is the first
    add(other, "coins");
    // Never two buys at once across the daemon.
    size_t mostInFlight = 0;
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        auto states = storedStates();
        mostInFlight = std::max<size_t>(mostInFlight, std::count_if(states.begin(), states.end(), [](const auto& s) {
                                                          return s.second == MicroPaymentStatePurchasing;
                                                      }));
        return game.purchased("gems") && other.purchased("coins");
    })) << "both applications hear their payments bought";
    EXPECT_LE(mostInFlight, 1u);
    // In the background, an application hears that its queue changed (20001) rather than each change.
    EXPECT_GE(game.count(20001) + game.count(20002), 1u);
    EXPECT_EQ(store->state()["inApp"]["buys"].count(), 2u);
    EXPECT_EQ(store->state()["inApp"]["buys"][0]["bid"].stringValue(), "com.example.game" + suffix);
    auto bought = storedStates();
    EXPECT_EQ(bought["coins"], MicroPaymentStatePurchased);
    EXPECT_EQ(bought["gems"], MicroPaymentStatePurchased);

    // The other application cannot finish the game's transaction: to it the identifier is unknown.
    const std::string gems = *game.purchased("gems");
    other.channel->sendMessage(VSWyreMessage::make(OBValue(OBDictionary{{"0", 10001}, {"1", gems}, {"2", other.client}})).get());
    EXPECT_FALSE(other.purchased("gems"));
    EXPECT_EQ(storedStates()["gems"], MicroPaymentStatePurchased);

    // The game finishes it: the store hears the finish and the payment leaves the store.
    game.channel->sendMessage(VSWyreMessage::make(OBValue(OBDictionary{{"0", 10001}, {"1", gems}, {"2", game.client}})).get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !storedStates().count("gems"); })) << "the finished payment is deleted";
    EXPECT_FALSE(game.purchased("gems"));
    OBValue finishes = store->state()["inApp"]["finishes"];
    ASSERT_EQ(finishes.count(), 1u);
    EXPECT_EQ(finishes[0]["transactionId"].stringValue(), gems);

    // A restore reads the first page and both ranges it names, and ends with 20005 without an error.
    game.channel->sendMessage(VSWyreMessage::make(OBValue(OBDictionary{{"0", 10002}, {"2", game.client}})).get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return game.count(20005) == 1; })) << "a restore's end is always sent";
    EXPECT_EQ(store->state()["inApp"]["restoreRequests"].count(), 3u);
    auto states = storedStates();
    for (const char* product : {"old-1", "old-2", "old-3", "old-4", "old-5"}) EXPECT_TRUE(states.count(product)) << product;
    {
        std::lock_guard guard(game.lock);
        for (const auto& [number, payload] : game.heard)
            if (number == 20005) {
                EXPECT_TRUE(payload.isNull()) << "a restore without failures carries no error";
            }
    }
}

TEST_F(MicroPaymentQueuePaymentsTest, TheQueuesOtherMessagesAndItsStart) {
    Application& game = registerApplication("com.example.starter" + suffix);
    // A registration without an endpoint is still answered, without transactions.
    auto bare = send(game.channel.get(), 10005, {{"2", game.client}});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return bare->replied(); }));
    EXPECT_FALSE(bare->reply->dictionary().contains("0"));

    // A payment without a product or quantity is never stored.
    auto payment = VKMutablePayment::make();
    payment->setProductIdentifier("starter-gems");
    payment->setQuantity(0);
    OBDictionary zero{{"0", 10000}, {"1", VKPaymentTransaction::initWithPayment(payment.get())->copyWyreEncoding()}, {"3", game.client}};
    game.channel->sendMessage(VSWyreMessage::make(OBValue(zero)).get());
    EXPECT_TRUE(game.open().empty()) << "asked after the add, on the same connection";

    // 85 (private) makes the client record of an application it has not seen, per environment.
    auto privateChannel = connect(privateEntitlement());
    for (int64_t bagType : {0, 1})
        privateChannel->sendMessage(VSWyreMessage::make(OBValue(OBDictionary{
            {"0", 85}, {"1", "com.example.unseen" + suffix}, {"2", OBDictionary{{"bagType", bagType}}}})).get());
    // A connection's messages reach the queue in order: once a later request is answered, these ran.
    auto barrier = [](VSWyreChannel* channel) {
        channel->sendMessageWithReplySync(VSWyreMessage::make(VSWyreCreateMessageDictionary(10006)).get(), nullptr);
        MicroPaymentQueue::paymentQueue()->waitUntilIdle();
    };
    barrier(privateChannel.get());
    {
        OBManagedObjectContext* context = OBThread_beginManagedContextSession();
        EXPECT_TRUE(MicroPaymentClient::clientForIdentifier_sandboxed_inContext("com.example.unseen" + suffix, false, context, false));
        EXPECT_TRUE(MicroPaymentClient::clientForIdentifier_sandboxed_inContext("com.example.unseen" + suffix, true, context, false));
        OBThread_endManagedContextSession();
    }

    // 145: a deny fails every deferred payment of that request; status 0 changes nothing.
    auto defer = [&](const char* product, const std::string& request) {
        OBManagedObjectContext* context = OBThread_beginManagedContextSession();
        auto client = MicroPaymentClient::clientForIdentifier_sandboxed_inContext("com.example.deferring" + suffix, false, context, true);
        auto deferred = MicroPayment::insertIntoContext(context);
        deferred->setValue_forKey(OBValue(Ref<OBManagedObject>(client)), "client");
        deferred->setValue_forKey(OBValue(product), "productIdentifier");
        deferred->setValue_forKey(OBValue(1), "quantity");
        deferred->setValue_forKey(OBValue(request), "askPermissionRequestIdentifier");
        deferred->setState(MicroPaymentStateDeferred);
        EXPECT_TRUE(context->save(nullptr));
        OBThread_endManagedContextSession();
    };
    defer("asked-1", "R-1" + suffix);
    defer("asked-2", "R-1" + suffix);
    defer("asked-3", "R-2" + suffix);
    auto status = [&](const std::string& request, int64_t value) {
        privateChannel->sendMessage(VSWyreMessage::make(OBValue(OBDictionary{{"0", 145}, {"1", request}, {"2", value}})).get());
        barrier(privateChannel.get());
    };
    status("R-2" + suffix, 0);
    status("R-1" + suffix, 2);
    auto states = storedStates();
    EXPECT_EQ(states["asked-1"], MicroPaymentStateFailed);
    EXPECT_EQ(states["asked-2"], MicroPaymentStateFailed);
    EXPECT_EQ(states["asked-3"], MicroPaymentStateDeferred) << "an invalid status only logs";
    // An unentitled sender's 145 is dropped.
    game.channel->sendMessage(VSWyreMessage::make(OBValue(OBDictionary{{"0", 145}, {"1", "R-2" + suffix}, {"2", 1}})).get());
    barrier(game.channel.get());
    EXPECT_EQ(storedStates()["asked-3"], MicroPaymentStateDeferred);

    // A daemon idle at its last change does not start payments at launch; one that was busy resumes.
    {
        OBManagedObjectContext* context = OBThread_beginManagedContextSession();
        auto client = MicroPaymentClient::clientForIdentifier_sandboxed_inContext("com.example.starter" + suffix, false, context, false);
        ASSERT_TRUE(client);
        auto waiting = MicroPayment::insertIntoContext(context);
        waiting->setValue_forKey(OBValue(Ref<OBManagedObject>(client)), "client");
        waiting->setValue_forKey(OBValue("starter-gems"), "productIdentifier");
        waiting->setValue_forKey(OBValue(1), "quantity");
        waiting->setState(MicroPaymentStateNew);
        ASSERT_TRUE(context->save(nullptr));
        OBThread_endManagedContextSession();
    }
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName("com.orivane.vendord");
    defaults->setInteger(0, MicroPaymentQueueAliveDefault);
    MicroPaymentQueue::paymentQueue()->resetForTesting();
    MicroPaymentQueue::paymentQueue()->start();
    MicroPaymentQueue::paymentQueue()->waitUntilIdle();
    EXPECT_EQ(storedStates()["starter-gems"], MicroPaymentStateNew);
    EXPECT_EQ(store->state()["inApp"]["buys"].count(), 0u);
    defaults->setInteger(1, MicroPaymentQueueAliveDefault);
    MicroPaymentQueue::paymentQueue()->resetForTesting();
    MicroPaymentQueue::paymentQueue()->start();
    EXPECT_TRUE(OBTestPump::runUntil([&] { return storedStates()["starter-gems"] == MicroPaymentStatePurchased; }));
    EXPECT_EQ(store->state()["inApp"]["buys"].count(), 1u);
    EXPECT_TRUE(OBTestPump::runUntil([] { return OBUserDefaults::makeWithSuiteName("com.orivane.vendord")->integerForKey(MicroPaymentQueueAliveDefault) == 0; }))
        << "idle again once the buy ended";
}

TEST_F(MicroPaymentQueuePaymentsTest, HostedContentBecomesDownloadsOfItsOwnApplicationOnly) {
    Application& hosted = registerApplication("com.example.hosted" + suffix);
    Application& other = registerApplication("com.example.other" + suffix);
    add(hosted, "pack");
    int64_t downloadID = 0;
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        for (const auto& transaction : hosted.open())
            if (transaction->transactionState() == VKPaymentTransactionStatePurchased && !transaction->downloads().empty())
                downloadID = transaction->downloads().front()->_downloadID().value_or(OBValue()).longLongValue();
        return downloadID != 0;
    })) << "the bought payment names its hosted content";
    auto row = [](int64_t identifier) {
        std::string kind;
        DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
            auto entity = DownloadEntity::initWithPersistentID_inDatabase(identifier, session->database());
            if (entity && entity->existsInDatabase()) kind = entity->downloadKind();
        });
        return kind;
    };
    auto downloads = [&](Application& app, int64_t number) {
        app.channel->sendMessage(VSWyreMessage::make(OBValue(OBDictionary{{"0", number}, {"1", OBArray{OBValue(static_cast<long long>(downloadID))}},
                                                                          {"2", app.client}})).get());
        app.open();  // answered once the message before it ran
        MicroPaymentQueue::paymentQueue()->waitUntilIdle();
    };
    // Another application cannot start, or cancel, this one's content.
    downloads(other, 10010);
    EXPECT_EQ(row(downloadID), "");
    downloads(hosted, 10010);
    // The client starts them on its own queue.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return row(downloadID) == VSDownloadKindInAppContent; }));
    downloads(other, 10007);
    EXPECT_EQ(row(downloadID), VSDownloadKindInAppContent) << "another application's cancel is skipped";
    // The content's end comes back from the downloads database: the row goes, and the application hears of it.
    const size_t heardBefore = hosted.count(20001) + hosted.count(20006);
    MicroPaymentQueue::paymentQueue()->notifyClientsOfExternalPropertyChanges_ofDownloadID(
        OBDictionary{{std::string(VSDownloadExternalPropertyPercentComplete), 0.5}}, downloadID);
    MicroPaymentQueue::paymentQueue()->finishDownloadsWithIdentifiers({downloadID});
    EXPECT_TRUE(OBTestPump::runUntil([&] { return row(downloadID).empty(); })) << "the ended row leaves the database";
    EXPECT_TRUE(OBTestPump::runUntil([&] { return hosted.count(20001) + hosted.count(20006) > heardBefore; }));
}
