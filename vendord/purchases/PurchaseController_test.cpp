// The purchase queue as its clients see it: this test process is the client,
// registered with the entitlements of each case, talking over real channel
// pairs to the controller's handlers; rows are read from the downloads database
// of the test's own device root, and the buy is the real one, to a store on the loopback interface.
#include "vendord/purchases/PurchaseController.h"

#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSCoding.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSPurchaseResponse.h"
#include "platform/frameworks/tradewell/VSSoftwareUpdatesDatabaseSchema.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEndpoint.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/system/PSIdleTimer.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/testing/OBTestServiceLauncher.h"
#include "platform/testing/OBTestSQLiteFile.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/database/PurchaseDownloadsTransaction.h"
#include "vendord/downloads/database/PurchaseEntity.h"
#include "vendord/downloads/queue/StoreDownloadQueueRequest.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/installs/GallimartdHelper.h"
#include "vendord/purchases/PurchaseOperationSeams.h"
#include "vendord/purchases/PurchasesServiceSeams.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIUserNotification.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/system/PSFreeSpace.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/purchases/PurchasesTestProcess.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const bool kRegistryFixed = !PurchasesTestRegistryFolder().empty();

std::vector<std::vector<std::string>> rows(const std::string& sql) {
    return OBTestSQLiteFile(DownloadDatabaseSchema::databasePath(), true).rows(sql);
}

std::string plist(const OBValue& value) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
}

// The store the buys go to: a loopback server whose bag names "buyProduct" on it. Each buy is held at a
// gate until the test answers it, with what the store would answer.
class LoopbackStore {
public:
    LoopbackStore() {
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        server.handle("/bag", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"buyProduct", server.URLString("/buy")}}))));
        // A client entitled to buy but not signed by the maker buys through the sandbox bag.
        Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
        for (const char* key : {"URLBagURL", "URLBagURL-1"}) defaults->setObject(OBValue(server.URLString("/bag")), key);
        server.handle("/buy", [this](const OBTestHTTPRequest& request) { return buy(request); });
    }
    ~LoopbackStore() {
        server.stop();
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
    }
    // Buys the store holds that the test has not answered yet.
    size_t waitingCount() {
        std::lock_guard guard(lock);
        return size_t(std::count_if(gates.begin(), gates.end(), [](const auto& gate) { return !gate->isOpen(); }));
    }
    // The purchases bought, in the order their buys reached the store.
    std::vector<int64_t> boughtIDs() {
        std::lock_guard guard(lock);
        return bought;
    }
    // Answers the oldest held buy: a failure of that type when not 0, else bought with the answer given
    // (no items when none).
    void answer(int64_t failureType = 0, bool cancelsBatch = false, OBValue rawOutput = {}) {
        OBDictionary answer = rawOutput.isDictionary() ? rawOutput.dictionary() : OBDictionary{{"items", OBArray{}}};
        if (failureType) answer = {{"failureType", std::to_string(failureType)}, {"customerMessage", "The purchase could not be made."}};
        if (cancelsBatch) answer.set("cancel-purchase-batch", true);
        std::lock_guard guard(lock);
        answers.push_back(std::move(answer));
        auto held = std::find_if(gates.begin(), gates.end(), [](const auto& gate) { return !gate->isOpen(); });
        if (held != gates.end()) (*held)->open();
    }
    // From now on buys are answered at once with this, not held.
    void answerEveryBuyWith(OBDictionary answer) {
        std::lock_guard guard(lock);
        standing = std::move(answer);
    }

private:
    OBTestHTTPResponse buy(const OBTestHTTPRequest& request) {
        OBValue body = OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(request.body), 0, nullptr, nullptr);
        std::shared_ptr<OBTestGate> gate;
        {
            std::lock_guard guard(lock);
            bought.push_back(body["purchase"].isString() ? std::stoll(body["purchase"].string()) : 0);
            if (standing) return OBTestHTTPResponse::text(plist(OBValue(*standing)));
            gate = server.makeGate();
            gates.push_back(gate);
        }
        gate->wait();
        std::lock_guard guard(lock);
        if (answers.empty()) return OBTestHTTPResponse::text("", 503);  // the server stopped
        OBDictionary answer = std::move(answers.front());
        answers.pop_front();
        return OBTestHTTPResponse::text(plist(OBValue(answer)));
    }

    OBTestHTTPServer server;
    std::mutex lock;
    std::vector<int64_t> bought;
    std::vector<std::shared_ptr<OBTestGate>> gates;
    std::deque<OBDictionary> answers;
    std::optional<OBDictionary> standing;
};

// One client connection: requests on one side, the controller's handlers on the other, and the
// messages of its output connection once 107 gave it one.
class Client {
public:
    explicit Client(std::optional<std::string> manager = std::nullopt) : _manager(std::move(manager)) {
        auto endpoint = VSWyreChannel::makeEndpointPair(&_requests);
        _served = VSWyreChannel::makeWithEndpoint(endpoint.get());
        _served->setMessageHandler([](VSWyreChannel* channel, const Ref<VSWyreMessage>& message) { serve(message.get(), channel); });
        _served->resume();
        _requests->resume();
    }
    // Gone as a process's connections go when it ends.
    ~Client() {
        _requests->cancel();
        _served->cancel();
        for (const auto& output : _outputs) output->cancel();
    }
    // As the daemon's server hands each message to the controller's handler.
    static void serve(VSWyreMessage* message, VSWyreChannel* channel) {
        switch (message->number()) {
        case 101: return PurchaseController::addPurchasesWithMessage_connection(message, channel);
        case 102: return PurchaseController::cancelPurchasesWithMessage_connection(message, channel);
        case 103: return PurchaseController::getPurchasesWithMessage_connection(message, channel);
        case 104: return PurchaseController::finishPurchasesWithMessage_connection(message, channel);
        case 105: return PurchaseController::insertPurchasesWithMessage_connection(message, channel);
        case 106: return PurchaseController::movePurchasesWithMessage_connection(message, channel);
        case 107: return PurchaseController::connectClientWithMessage_connection(message, channel);
        }
    }
    OBValue send(int64_t number, OBDictionary values = {}) {
        values.set("0", number);
        if (_manager) values.set("1", *_manager);
        // The main loop keeps running meanwhile: some of the daemon's work waits for it.
        auto answer = std::make_shared<std::optional<OBValue>>();
        auto lock = std::make_shared<std::mutex>();
        _requests->sendMessageWithReply(VSWyreMessage::make(OBValue(values)).get(), nullptr,
                                        [answer, lock](const Ref<VSWyreMessage>& reply, const Ref<OBError>&) {
                                            std::lock_guard guard(*lock);
                                            *answer = reply ? reply->dictionary() : OBValue();
                                        });
        OBTestPump::runUntil([&] {
            std::lock_guard guard(*lock);
            return answer->has_value();
        });
        std::lock_guard guard(*lock);
        return answer->value_or(OBValue());
    }
    OBValue add(const std::vector<Ref<VSPurchase>>& purchases) { return send(101, {{"2", encoded(purchases)}}); }
    // Sends an add without waiting: the replies heard so far, in the order they came, are `replies()`.
    void addWithoutWaiting(const std::vector<Ref<VSPurchase>>& purchases, int64_t tag) {
        OBDictionary values{{"0", int64_t(101)}, {"2", encoded(purchases)}};
        _requests->sendMessageWithReply(VSWyreMessage::make(OBValue(values)).get(), nullptr,
                                        [heard = _heard, tag](const Ref<VSWyreMessage>& reply, const Ref<OBError>&) {
                                            std::lock_guard guard(heard->lock);
                                            heard->replies.emplace_back(tag, reply && reply->valueForKey("0").boolValue());
                                        });
    }
    std::vector<std::pair<int64_t, bool>> replies() {
        std::lock_guard guard(_heard->lock);
        return _heard->replies;
    }
    static OBArray encoded(const std::vector<Ref<VSPurchase>>& purchases) {
        OBArray encoded;
        for (const auto& p : purchases) encoded.push_back(p->copyWyreEncoding());
        return encoded;
    }
    void connectOutput() {
        Ref<VSWyreChannel> reading;
        auto endpoint = VSWyreChannel::makeEndpointPair(&reading);
        // A message may still arrive as the channel closes: the handler keeps what it writes to.
        reading->setMessageHandler([heard = _heard](VSWyreChannel*, const Ref<VSWyreMessage>& message) {
            std::lock_guard guard(heard->lock);
            heard->messages.push_back(message->dictionary());
        });
        reading->resume();
        _outputs.push_back(reading);
        Ref<VSWyreMessage> message = VSWyreMessage::make(OBValue(OBDictionary{{"0", 107}}));
        if (_manager) message->setValue("1", *_manager);
        VSWyreDictionarySetObject(message.get(), "2", OBValue(endpoint));
        _requests->sendMessage(message.get());
    }
    // The responses heard so far, each message's "0" array in turn.
    std::vector<OBArray> heard() {
        std::lock_guard guard(_heard->lock);
        std::vector<OBArray> responses;
        for (const auto& message : _heard->messages)
            if (message["0"].isArray()) responses.push_back(message["0"].array());
        return responses;
    }
    void close() { _requests->cancel(); }

private:
    std::optional<std::string> _manager;
    Ref<VSWyreChannel> _requests, _served;
    std::vector<Ref<VSWyreChannel>> _outputs;
    struct Heard {
        std::mutex lock;
        std::vector<OBValue> messages;
        std::vector<std::pair<int64_t, bool>> replies;  // tag, answer
    };
    std::shared_ptr<Heard> _heard = std::make_shared<Heard>();
};

class PurchaseControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Finished placeholders are announced device-wide; this process is the device here.
        PSNotifyCenter::setUsesInProcessHub(true);
        PurchasesServiceSeams::setShared(seams);
        DownloadsServiceSeams::setShared(DownloadsServiceSeams::make());
        entitle(OBDictionary{{"com.orivane.vendord.purchase", true}});
    }
    // The controller's last steps end before the test's root and clients go.
    void TearDown() override {
        // A buy answered last ends on the operation's thread, then on the controller's queue.
        EXPECT_TRUE(OBTestPump::runUntil([] { return rows("SELECT COUNT(*) FROM purchase WHERE state = 1")[0][0] == "0"; }));
        PurchaseController::sharedController()->clientCountForTesting();
        DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([](DownloadsSession*) {});
        PurchaseController::sharedController()->clientCountForTesting();
    }
    static void entitle(const OBDictionary& entitlements) { PurchasesTestEntitleThisProcess(entitlements); }
    static Ref<VSPurchase> purchase(bool createsDownloads = false) {
        Ref<VSPurchase> p = VSPurchase::initWithBuyParameters("salableAdamId=1");
        // The store tells the purchases apart by this.
        p->setBuyParameters("salableAdamId=1&purchase=" + std::to_string(p->uniqueIdentifier()));
        p->setCreatesDownloads(createsDownloads);
        p->setValue_forDownloadProperty(VSDownloadKindEBook, VSDownloadPropertyKind);
        return p;
    }
    static std::string id(const Ref<VSPurchase>& p) { return std::to_string(p->uniqueIdentifier()); }
    // The responses of an add that could not be stored: one per purchase, each with error 100.
    static void expectEachFailedWithCode100(const OBArray& responses, size_t count) {
        ASSERT_EQ(responses.size(), count);
        for (const auto& response : responses) {
            Ref<OBError> error = VSWyreCreateCFObjectFromWyreObject(response["error"]).objectAs<OBError>();
            ASSERT_TRUE(error) << response.description();
            EXPECT_EQ(error->code(), 100);
        }
    }
    bool waitForBuys(size_t count) {
        return OBTestPump::runUntil([&] { return store.waitingCount() == count; });
    }

    OBTemporaryDeviceRoot root;
    LoopbackStore store;
    Ref<PurchasesServiceSeams> seams = PurchasesServiceSeams::make();
};
}  // namespace

TEST_F(PurchaseControllerTest, AnUnentitledClientIsRefusedAndNothingIsStored) {
    entitle(OBDictionary{});
    Client client;
    OBValue reply = client.add({purchase()});
    EXPECT_EQ(VSWyreCreateCFObjectFromWyreObject(reply["1"]).objectAs<OBError>()->code(), 107);
    EXPECT_TRUE(reply["0"].isNull());
    EXPECT_TRUE(rows("SELECT pid FROM purchase").empty());
}

TEST_F(PurchaseControllerTest, PurchasesOfTwoClientsAreBoughtOneAtATimeInQueueOrder) {
    Client first, second;
    std::vector<Ref<VSPurchase>> a{purchase(), purchase()}, b{purchase()};
    EXPECT_TRUE(first.add(a)["0"].boolValue());
    EXPECT_TRUE(second.add(b)["0"].boolValue());
    for (const auto& expected : {a[0], a[1], b[0]}) {
        ASSERT_TRUE(waitForBuys(1));
        EXPECT_EQ(store.boughtIDs().back(), expected->uniqueIdentifier());
        EXPECT_EQ(rows("SELECT COUNT(*) FROM purchase WHERE state = 1")[0][0], "1") << "one in flight";
        store.answer();
    }
    // Clients keeping no results: the rows go once answered.
    EXPECT_TRUE(OBTestPump::runUntil([] { return rows("SELECT pid FROM purchase").empty(); }));
}

TEST_F(PurchaseControllerTest, OnlyABuyShownOverTheLockScreenResetsTheIdleTimer) {
    int token = 0;
    bool changed = false;
    ASSERT_EQ(PSNotifyCenter::shared()->registerCheck(PSIdleTimerResetNotification, &token), PSNotifyStatusOK);
    PSNotifyCenter::shared()->check(token, &changed);  // the first check answers true
    Client client;
    Ref<VSPurchase> plain = purchase(), flagged = purchase();
    flagged->setValue_forBuyAttribute(true, "displaysOnLockScreen");
    EXPECT_TRUE(client.add({plain, flagged})["0"].boolValue());
    ASSERT_TRUE(waitForBuys(1));
    PSNotifyCenter::shared()->check(token, &changed);
    EXPECT_FALSE(changed) << "a plain buy leaves the screen alone";
    store.answer();
    ASSERT_TRUE(waitForBuys(1));
    PSNotifyCenter::shared()->check(token, &changed);
    EXPECT_TRUE(changed);
    store.answer();
    PSNotifyCenter::shared()->cancel(token);
}

TEST_F(PurchaseControllerTest, AManagerClientKeepsItsResultsAndHearsThemOnceWhenItReconnects) {
    Ref<VSPurchase> bought = purchase();
    {
        Client client("reader");
        client.add({bought});
        ASSERT_TRUE(waitForBuys(1));
        store.answer(0);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return rows("SELECT state FROM purchase WHERE pid = " + id(bought)) ==
                                                         std::vector<std::vector<std::string>>{{"2"}}; }));
        client.close();
    }
    Client again("reader");
    again.connectOutput();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return again.heard().size() == 1; }));
    ASSERT_EQ(again.heard()[0].size(), 1u);
    EXPECT_EQ(again.heard()[0][0]["purchase"]["uniqueIdentifier"].longLongValue(), bought->uniqueIdentifier());
    again.connectOutput();
    OBValue listed = again.send(103);
    EXPECT_EQ(listed["2"].array().size(), 1u);
    EXPECT_EQ(again.heard().size(), 1u) << "a second connect replays nothing";
    again.send(104, {{"2", OBArray{bought->uniqueIdentifier()}}});
    EXPECT_TRUE(rows("SELECT pid FROM purchase").empty());
}

TEST_F(PurchaseControllerTest, ABoughtPurchasesPlaceholderBecomesItsDownloadNamedInOneStoredResponse) {
    // The store answers what it would: one item, for the purchase's account.
    store.answerEveryBuyWith(OBDictionary{{"items", OBArray{OBDictionary{{std::string(VSDownloadMetadataKeyItemIdentifier), 5},
                                                                        {std::string(VSDownloadMetadataKeyTransactionIdentifier), "55"},
                                                                        {std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindEBook)},
                                                                        {std::string(VSDownloadMetadataKeyTitle), "Emma"}}}}});
    Ref<VSPurchase> bought = purchase(true);
    bought->setValue_forDownloadProperty(int64_t(5), VSDownloadPropertyStoreItemIdentifier);
    bought->setValue_forDownloadProperty(int64_t(4242), VSDownloadPropertyStoreAccountIdentifier);
    std::string placeholder;
    {
        Client client("reader");
        client.connectOutput();
        client.add({bought});
        // The placeholder is there when 101 is answered (the buy may already have replaced it).
        auto shown = rows("SELECT pid FROM download WHERE purchase_id = " + id(bought));
        ASSERT_EQ(shown.size(), 1u) << "the placeholder shows at once";
        placeholder = shown[0][0];
        ASSERT_TRUE(OBTestPump::runUntil([&] { return client.heard().size() == 1; }));
        ASSERT_EQ(client.heard()[0].size(), 1u);
        EXPECT_EQ(client.heard()[0][0]["downloadIdentifiers"].description(), OBValue(OBArray{std::stoll(placeholder)}).description());
        client.close();
    }
    EXPECT_EQ(rows("SELECT is_purchase, store_item_id, store_account_id, title FROM download WHERE pid = " + placeholder),
              (std::vector<std::vector<std::string>>{{"0", "5", "4242", "Emma"}}));
    EXPECT_TRUE(std::filesystem::is_regular_file(DownloadDirectoryPathForDownloadID(std::stoll(placeholder), false) + "/MelodexMetadata.plist"));
    EXPECT_EQ(rows("SELECT state FROM purchase WHERE pid = " + id(bought)), std::vector<std::vector<std::string>>{{"2"}});
    // Back again: the stored result once, then nothing more; 104 ends it.
    Client again("reader");
    again.connectOutput();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return again.heard().size() == 1; }));
    EXPECT_EQ(again.heard()[0][0]["purchase"]["uniqueIdentifier"].longLongValue(), bought->uniqueIdentifier());
    again.connectOutput();
    again.send(103);
    EXPECT_EQ(again.heard().size(), 1u);
    EXPECT_EQ(rows("SELECT state FROM purchase WHERE pid = " + id(bought)), std::vector<std::vector<std::string>>{{"2"}});
    again.send(104, {{"2", OBArray{bought->uniqueIdentifier()}}});
    EXPECT_TRUE(rows("SELECT pid FROM purchase").empty());
    EXPECT_EQ(seams->callsNamed("-[PurchaseOperation initWithPurchase:]").size(), 1u);
    EXPECT_EQ(store.boughtIDs().size(), 1u);
}

TEST_F(PurchaseControllerTest, ClientsChangeOnlyTheirOwnPurchases) {
    Client owner, other;
    std::vector<Ref<VSPurchase>> queued{purchase(), purchase()};
    owner.add(queued);
    ASSERT_TRUE(waitForBuys(1));
    OBArray waitingID{queued[1]->uniqueIdentifier()};
    other.send(102, {{"2", waitingID}});
    other.send(106, {{"2", waitingID}, {"3", 0}});
    EXPECT_EQ(rows("SELECT pid, order_id FROM purchase WHERE pid = " + id(queued[1])),
              (std::vector<std::vector<std::string>>{{id(queued[1]), "200.0"}}));
    // Finishing leaves rows that are not finished alone; the owner's cancel removes a waiting one.
    owner.send(104, {{"2", waitingID}});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM purchase")[0][0], "2");
    owner.send(102, {{"2", waitingID}});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM purchase")[0][0], "1");
    store.answer();
}

TEST_F(PurchaseControllerTest, AnAddThatCannotBeStoredIsAnsweredWithAnErrorPerPurchase) {
    Client owner, intruder;
    Ref<VSPurchase> queued = purchase();
    owner.add({queued});
    ASSERT_TRUE(waitForBuys(1));
    intruder.connectOutput();
    Ref<VSPurchase> copy = VSPurchase::newPurchaseWithWyreEncoding(
        OBValue(OBDictionary{{"uniqueIdentifier", queued->uniqueIdentifier()}, {"buyParameters", "salableAdamId=666"}}));
    Ref<VSPurchase> fresh = purchase();
    EXPECT_TRUE(intruder.add({fresh, copy})["0"].boolValue());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return intruder.heard().size() == 1; }));
    expectEachFailedWithCode100(intruder.heard()[0], 2);
    EXPECT_EQ(rows("SELECT pid, client_id != 0 FROM purchase"), (std::vector<std::vector<std::string>>{{id(queued), "1"}}));
    store.answer();
}

// Adds that come while a commit waits go in the next commit together; one that cannot be stored
// undoes that commit, and each is written again alone, so only its own purchases fail.
TEST_F(PurchaseControllerTest, AddsThatArriveTogetherAreCommittedTogetherAndOneFailingCostsOnlyItself) {
    Client owner, first, second;
    Ref<VSPurchase> queued = purchase();
    owner.add({queued});
    ASSERT_TRUE(waitForBuys(1));
    first.connectOutput();
    second.connectOutput();
    first.send(103);  // both clients exist before the database is held
    second.send(103);
    // The database's queue held: the first add waits in its commit while the others queue behind it.
    auto gate = std::make_shared<std::promise<void>>();
    DownloadsDatabase::downloadsDatabase()->dispatchBlockAsync([opened = gate->get_future().share()] { opened.wait(); });
    Ref<VSPurchase> a = purchase(), b = purchase(), c = purchase(), d = purchase();
    Ref<VSPurchase> copy = VSPurchase::newPurchaseWithWyreEncoding(
        OBValue(OBDictionary{{"uniqueIdentifier", queued->uniqueIdentifier()}, {"buyParameters", "salableAdamId=666"}}));
    first.addWithoutWaiting({a}, 1);
    second.addWithoutWaiting({b, copy}, 2);
    first.addWithoutWaiting({c}, 3);
    first.addWithoutWaiting({}, 4);
    second.addWithoutWaiting({d}, 5);
    OBTestPump::runUntil([] { return false; }, 0.3);  // the messages reach the controller
    gate->set_value();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return first.replies().size() == 3 && second.replies().size() == 2; }));
    // The channel pair hands messages to the handler side by side: their order here is not the connection's.
    auto sorted = [](std::vector<std::pair<int64_t, bool>> replies) {
        std::sort(replies.begin(), replies.end());
        return replies;
    };
    EXPECT_EQ(sorted(first.replies()), (std::vector<std::pair<int64_t, bool>>{{1, true}, {3, true}, {4, true}}));
    EXPECT_EQ(sorted(second.replies()), (std::vector<std::pair<int64_t, bool>>{{2, true}, {5, true}}));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return second.heard().size() == 1; }));
    expectEachFailedWithCode100(second.heard()[0], 2);
    std::vector<std::vector<std::string>> expected{{id(queued)}, {id(a)}, {id(c)}, {id(d)}};
    std::sort(expected.begin() + 1, expected.end());
    EXPECT_EQ(rows("SELECT pid FROM purchase ORDER BY state DESC, CAST(pid AS TEXT)"), expected) << "the failing add alone is not kept";
    store.answer();
    ASSERT_TRUE(waitForBuys(1));
    store.answer();
    ASSERT_TRUE(waitForBuys(1));
    store.answer();
    ASSERT_TRUE(waitForBuys(1));
    store.answer();
}

TEST_F(PurchaseControllerTest, APurchaseCancelledInFlightIsBoughtThenDroppedWithoutAnAnswer) {
    Client client;
    client.connectOutput();
    Ref<VSPurchase> running = purchase(true);
    client.add({running});
    ASSERT_TRUE(waitForBuys(1));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM download WHERE is_purchase = 1 AND purchase_id = " + id(running))[0][0], "1");
    client.send(102, {{"2", OBArray{running->uniqueIdentifier()}}});
    EXPECT_EQ(rows("SELECT state FROM purchase")[0][0], "1") << "the running buy is not interrupted";
    store.answer();
    ASSERT_TRUE(OBTestPump::runUntil([] { return rows("SELECT pid FROM purchase").empty(); }));
    client.send(103);
    EXPECT_TRUE(client.heard().empty());
}

TEST_F(PurchaseControllerTest, ACancelledWaitingPurchaseTakesItsPlaceholderWithIt) {
    Client client;
    std::vector<Ref<VSPurchase>> queued{purchase(true), purchase(true)};
    client.add(queued);
    ASSERT_TRUE(waitForBuys(1));
    std::string waiting = id(queued[1]);
    ASSERT_EQ(rows("SELECT COUNT(*) FROM download WHERE is_purchase = 1 AND purchase_id = " + waiting)[0][0], "1");
    client.send(102, {{"2", OBArray{queued[1]->uniqueIdentifier()}}});
    EXPECT_TRUE(rows("SELECT pid FROM purchase WHERE pid = " + waiting).empty());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM download d LEFT JOIN download_state s ON s.download_id = d.pid WHERE d.is_purchase = 1 "
                   "AND d.purchase_id = " + waiting + " AND IFNULL(s.phase, '') != 'VSDownloadPhaseCanceled'")[0][0], "0")
        << "no placeholder is left waiting for a buy that will not come";
    store.answer();
}

TEST_F(PurchaseControllerTest, APurchaseLeftInFlightByAnEarlierRunEndsWith121BeforeTheFirstMessage) {
    Ref<VSPurchase> orphan = purchase();
    orphan->setValue_forDownloadProperty("Emma", VSDownloadPropertyTitle);
    DownloadsDatabase::downloadsDatabase()->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* t) {
        return t->addPurchases_forClient({orphan}, nullptr) && t->database()->executeSQL("UPDATE purchase SET state = 1");
    });
    Client client;
    client.send(103);
    auto stored = rows("SELECT state, encoded_error FROM purchase");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0][0], "2");
    auto dialogs = DownloadsServiceSeams::shared()->callsNamed("-[UserNotificationCenter showDialog:withCompletionBlock:]");
    ASSERT_EQ(dialogs.size(), 1u);
    Ref<VIDialog> dialog = dialogs[0].arguments[0].objectAs<VIDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title(), "Purchase Failed");
    EXPECT_EQ(dialog->message(), "\u201cEmma\u201d could not be purchased.");
    EXPECT_TRUE(store.boughtIDs().empty());
}

TEST_F(PurchaseControllerTest, ABuyThatCancelsItsBatchEndsEveryPurchaseOfIt) {
    Client client("reader");
    client.connectOutput();
    std::vector<Ref<VSPurchase>> batch{purchase(true), purchase(true), purchase(true)};
    client.add(batch);
    ASSERT_TRUE(waitForBuys(1));
    store.answer(3800, true);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return client.heard().size() == 1; }));
    OBArray responses = client.heard()[0];
    ASSERT_EQ(responses.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(responses[i]["purchase"]["uniqueIdentifier"].longLongValue(), batch[i]->uniqueIdentifier());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM purchase WHERE state = 2 AND encoded_error IS NOT NULL")[0][0], "3");
    // No placeholder is left waiting.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM download d LEFT JOIN download_state s ON s.download_id = d.pid "
                   "WHERE d.is_purchase = 1 AND IFNULL(s.phase, '') != 'VSDownloadPhaseCanceled'")[0][0], "0");
    EXPECT_EQ(store.boughtIDs().size(), 1u);
}

namespace {

// The error each response heard carries, by purchase id (0: none).
std::map<int64_t, int64_t> errorCodes(const std::vector<OBArray>& heard) {
    std::map<int64_t, int64_t> codes;
    for (const auto& message : heard)
        for (const auto& response : message) {
            Ref<OBError> error = VSWyreCreateCFObjectFromWyreObject(response["error"]).objectAs<OBError>();
            codes[response["purchase"]["uniqueIdentifier"].longLongValue()] = error ? error->code() : 0;
        }
    return codes;
}

}  // namespace

TEST_F(PurchaseControllerTest, ABatchOverTheFreeSpaceFailsThePurchasesThatDoNotFitWith103) {
    struct Case {
        const char* name;
        std::vector<int64_t> sizes;  // -1: a size no device has
        std::set<size_t> failing;
    } cases[] = {
        {"60, 50, 40 in 100 bytes", {60, 50, 40}, {1}},
        {"an absurd size and a small one", {-1, 10}, {0}},
    };
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(100));
    store.answerEveryBuyWith({{"items", OBArray{}}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadsServiceSeams::shared()->clearCalls();
        Client client(std::string("reader-") + c.name);
        client.connectOutput();
        std::vector<Ref<VSPurchase>> batch;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            Ref<VSPurchase> p = purchase(true);
            // Sizes travel as the client's numbers: a negative one is read as the largest.
            OBValue encoded = p->copyWyreEncoding();
            OBDictionary fields = encoded.dictionary();
            fields.set("expectedDownloadFileSize", c.sizes[i]);
            p = VSPurchase::newPurchaseWithWyreEncoding(OBValue(fields));
            p->setValue_forDownloadProperty("Title " + std::to_string(i), VSDownloadPropertyTitle);
            batch.push_back(p);
        }
        size_t bought = store.boughtIDs().size();
        client.add(batch);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return errorCodes(client.heard()).size() == batch.size(); }))
;
        auto codes = errorCodes(client.heard());
        for (size_t i = 0; i < batch.size(); ++i)
            EXPECT_EQ(codes[batch[i]->uniqueIdentifier()], c.failing.count(i) ? VSErrorDiskSpace : 0) << i;
        EXPECT_EQ(store.boughtIDs().size() - bought, batch.size() - c.failing.size()) << "the others are bought";
        // A manager that comes back hears the failure again: the row keeps its error, not a result that reads as bought.
        for (size_t i : c.failing)
            EXPECT_EQ(rows("SELECT state, encoded_error IS NOT NULL FROM purchase WHERE pid = " + id(batch[i]))[0], (std::vector<std::string>{"2", "1"}));
        auto alerts = DownloadsServiceSeams::shared()->callsNamed("-[UserNotificationCenter showUserNotification:withCompletionBlock:]");
        ASSERT_EQ(alerts.size(), 1u);
        Ref<VIUserNotification> alert = alerts[0].arguments[0].objectAs<VIUserNotification>();
        ASSERT_TRUE(alert);
        std::string failed = "Title " + std::to_string(*c.failing.begin());
        EXPECT_NE(alert->message().find(failed), std::string::npos) << alert->message();
    }
    PSFreeSpace::setOverrideBytes(std::nullopt);
}

TEST_F(PurchaseControllerTest, ABatchSignsInOnceWhenEveryPurchaseWouldAskForThePassword) {
    // The device's profile asks for the password on every purchase.
    ASSERT_TRUE(PSManagedSettings::setEffectiveBoolValue(PSSettingRequireStorePasswordImmediately, PSManagedBoolExplicitYes));
    Ref<DaemonAccountStore> accounts = DaemonAccountStore::make();
    VSAccountStore::setDefaultStore(accounts.get());
    store.answerEveryBuyWith({{"items", OBArray{}}});

    // Nobody signed in: the batch ends as one, each purchase told the batch was cancelled; nothing is bought.
    Client client("reader");
    client.connectOutput();
    std::vector<Ref<VSPurchase>> declined{purchase(true), purchase(true)};
    client.add(declined);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return errorCodes(client.heard()).size() == 2; }));
    for (const auto& [id, code] : errorCodes(client.heard())) EXPECT_EQ(code, VSErrorNoAccount) << id;
    EXPECT_TRUE(store.boughtIDs().empty());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM purchase WHERE state = 2")[0][0], "2");

    // A single purchase is never signed in for here: its own buy asks and, nobody signed in, goes nowhere.
    std::vector<Ref<VSPurchase>> single{purchase(true)};
    client.add(single);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return errorCodes(client.heard()).count(single[0]->uniqueIdentifier()) == 1; }));
    EXPECT_EQ(errorCodes(client.heard())[single[0]->uniqueIdentifier()], VSErrorNoAccount);
    EXPECT_TRUE(store.boughtIDs().empty());

    // Signed in: the batch's rows say so, and it is bought.
    Ref<VSAccount> account = VSAccount::make();
    account->setUniqueIdentifier(77);
    account->setActive(true);
    account->setSecureToken("token-of-77");
    accounts->addAccount(account);
    std::vector<Ref<VSPurchase>> signedIn{purchase(true), purchase(true)};
    client.add(signedIn);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return store.boughtIDs().size() == 2; }));
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
        for (const auto& p : signedIn) {
            OBValue data = PurchaseEntity::initWithPersistentID_inDatabase(p->uniqueIdentifier(), session->database())->valueForProperty("encoded_data");
            Ref<VSPurchase> stored = data.isData() ? VSPurchase::newPurchaseWithDatabaseEncoding(data.data()) : nullptr;
            ASSERT_TRUE(stored);
            EXPECT_TRUE(stored->isPreauthenticated());
        }
    });
    VSAccountStore::setDefaultStore(nullptr);
    PurchaseOperationSeams::setShared(PurchaseOperationSeams::make());
}

TEST_F(PurchaseControllerTest, ACancelledDownloadEndsItsPurchaseWith140AndItsManagerHearsItsResults) {
    Client client("reader");
    client.connectOutput();
    std::vector<Ref<VSPurchase>> queued{purchase(true), purchase(true)};
    client.add(queued);
    ASSERT_TRUE(waitForBuys(1));
    std::string waiting = id(queued[1]);
    auto placeholder = rows("SELECT pid FROM download WHERE is_purchase = 1 AND purchase_id = " + waiting);
    ASSERT_EQ(placeholder.size(), 1u);
    DownloadsServiceSeams::shared()->purchaseControllerCancelPurchasesForDownloadsWithIdentifiers({std::stoll(placeholder[0][0])});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return errorCodes(client.heard())[queued[1]->uniqueIdentifier()] == 140; }));
    EXPECT_EQ(rows("SELECT state FROM purchase WHERE pid = " + waiting)[0][0], "2");
    store.answer();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return store.boughtIDs().size() == 1 && rows("SELECT COUNT(*) FROM purchase WHERE state < 2")[0][0] == "0"; }));
    EXPECT_EQ(store.boughtIDs().size(), 1u) << "the cancelled purchase is never bought";
}

// The real daemon under the launcher, its purchase queue reached by vendorctl: the daemon's buy has no
// bag to buy through here and fails every purchase, so each ends as a stored failure of its manager.
class PurchaseControllerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        std::string folder = root.makeFolder("/Applications/Buyer.app");
        buyer = folder + "/client";
        std::filesystem::copy_file(std::string(VYN_HELPERS_DIR) + "/vendord-test-client", buyer);
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        ASSERT_TRUE(registry->registerExecutable(buyer, "com.example.buyer", "1.0", OBDictionary{{"com.orivane.vendord.purchase", true}}, nullptr));
        launcher = PurchasesTestLaunchDaemon();
        ASSERT_TRUE(launcher->isReady());
    }
    OBTestProcess::Result run(std::vector<std::string> words) {
        words.insert(words.begin(), {buyer, "--timeout", "10"});
        return OBTestProcess::run(words);
    }

    OBTemporaryDeviceRoot root;
    std::string buyer;
    std::unique_ptr<OBTestServiceLauncher> launcher;
};

TEST_F(PurchaseControllerEndToEnd, AManagersPurchaseIsStoredListedAndFinishedThroughVendorctl) {
    auto added = run({"send", "101", "1=\"reader\"",
                      "2=[{\"uniqueIdentifier\": 77, \"buyParameters\": \"salableAdamId=5\", \"createsDownloads\": false}]"});
    EXPECT_NE(added.output.find("0 = 1;"), std::string::npos) << added.output;
    ASSERT_TRUE(OBTestPump::runUntil([] { return rows("SELECT state FROM purchase WHERE pid = 77") == std::vector<std::vector<std::string>>{{"2"}}; }));
    auto listed = run({"purchases", "--manager", "reader"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.output, "purchase 77 salableAdamId=5\n");
    EXPECT_EQ(run({"finish-purchases", "--manager", "other", "77"}).status, 0);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM purchase")[0][0], "1") << "another manager's finish leaves it";
    EXPECT_EQ(run({"finish-purchases", "--manager", "reader", "77"}).status, 0);
    EXPECT_TRUE(rows("SELECT pid FROM purchase").empty());
}

TEST_F(PurchaseControllerTest, ABoughtApplicationGoesToTheApplicationStoreDaemonWhenThatIsToInstallIt) {
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
    defaults->setObject(OBValue(true), "ShouldUseGallimartd");
    defaults->synchronize();
    GallimartdHelper::handOffRecord()->clearCalls();
    Ref<VSPurchase> app = purchase(true);
    app->setValue_forDownloadProperty(VSDownloadKindSoftwareApplication, VSDownloadPropertyKind);
    app->setValue_forDownloadProperty("com.example.game", VSDownloadPropertyBundleIdentifier);
    Client client("reader");
    client.add({app});
    auto shown = rows("SELECT pid FROM download WHERE purchase_id = " + id(app));
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_TRUE(waitForBuys(1));
    store.answer(0, false,
                 OBValue(OBDictionary{{"items", OBArray{OBDictionary{{std::string(VSDownloadMetadataKeyItemIdentifier), 5},
                                                                     {std::string(VSDownloadMetadataKeyTransactionIdentifier), "55"},
                                                                     {std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindSoftwareApplication)},
                                                                     {std::string(VSDownloadMetadataKeyBundleIdentifier), "com.example.game"}}}}}));
    const std::string_view divert = "-[GallimartdHelper divertSoftwarePurchase:withDownloadQueueResponse:withClientIdenfier:withDivertedDownloadID:]";
    ASSERT_TRUE(OBTestPump::runUntil([&] { return GallimartdHelper::handOffRecord()->callsNamed(divert).size() == 1; }));
    auto handOff = GallimartdHelper::handOffRecord()->callsNamed(divert)[0].arguments;
    EXPECT_EQ(handOff[0].longLongValue(), app->uniqueIdentifier());
    ASSERT_EQ(handOff[1].count(), 1u);
    EXPECT_EQ(handOff[1][0]["bundleID"].stringValue(), "com.example.game");
    EXPECT_EQ(handOff[1][0]["itemID"].longLongValue(), 5);
    EXPECT_EQ(handOff[3].longLongValue(), std::stoll(shown[0][0])) << "the placeholder it takes over";
    defaults->setObject(OBValue(false), "ShouldUseGallimartd");
    defaults->synchronize();
}

TEST_F(PurchaseControllerTest, APurchaseThatMakesNoDownloadButJobsGoesToTheApplicationStoreDaemon) {
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
    const std::string_view divert = "-[GallimartdHelper divertSoftwarePurchase:withDownloadQueueResponse:withClientIdenfier:withDivertedDownloadID:]";
    struct Case {
        bool useDaemon, createsJobs;
        size_t handOffs;
    };
    for (const Case& c : {Case{true, true, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
        SCOPED_TRACE(std::to_string(c.useDaemon) + std::to_string(c.createsJobs));
        defaults->setObject(OBValue(c.useDaemon), "ShouldUseGallimartd");
        defaults->synchronize();
        GallimartdHelper::handOffRecord()->clearCalls();
        Ref<VSPurchase> app = purchase(false);
        app->setValue_forDownloadProperty(VSDownloadKindSoftwareApplication, VSDownloadPropertyKind);
        app->setValue_forBuyAttribute(OBValue(c.createsJobs), "createsJobs");
        Client client("reader");
        client.add({app});
        ASSERT_TRUE(waitForBuys(1));
        store.answer();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return rows("SELECT state FROM purchase WHERE pid = " + id(app)) ==
                                                         std::vector<std::vector<std::string>>{{"2"}}; }));
        auto handOffs = GallimartdHelper::handOffRecord()->callsNamed(divert);
        ASSERT_EQ(handOffs.size(), c.handOffs);
        if (c.handOffs) {
            EXPECT_EQ(handOffs[0].arguments[0].longLongValue(), app->uniqueIdentifier());
            EXPECT_EQ(handOffs[0].arguments[3].longLongValue(), 0) << "no diverted download";
        }
        client.send(104, {{"2", OBArray{app->uniqueIdentifier()}}});
    }
    defaults->setObject(OBValue(false), "ShouldUseGallimartd");
    defaults->synchronize();
}

TEST_F(PurchaseControllerTest, AnAnswerThatAsksForAQueueCheckHasTheStoresQueuesCheckedForItsKind) {
    const std::string_view byRequest = "-[StoreDownloadQueue checkQueuesWithRequest:]", byReason = "-[StoreDownloadQueue checkQueuesWithReason:]";
    const OBDictionary asking{{"items", OBArray{}}, {"dsPersonId", "4242"}, {"actions", OBArray{OBDictionary{{"type", "CheckDownloadQueues"}}}}};
    struct Case {
        const char* what;
        std::string kind;
        OBDictionary answer;
        size_t requests, reasons;
    };
    const Case cases[] = {
        {"a book, for the answer's account", std::string(VSDownloadKindEBook), asking, 1, 0},
        {"no kind: every queue", "", asking, 0, 1},
        {"no check asked", std::string(VSDownloadKindEBook), OBDictionary{{"items", OBArray{}}, {"dsPersonId", "4242"}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DaemonServiceSeams::setShared(DaemonServiceSeams::make());
        Ref<VSPurchase> bought = purchase(false);
        bought->setValue_forDownloadProperty(c.kind.empty() ? OBValue() : OBValue(c.kind), VSDownloadPropertyKind);
        bought->setValue_forDownloadProperty(true, VSDownloadPropertyShouldCancelIfDuplicate);
        Client client;
        client.add({bought});
        ASSERT_TRUE(waitForBuys(1));
        store.answer(0, false, OBValue(c.answer));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return rows("SELECT pid FROM purchase WHERE pid = " + id(bought)).empty(); }));
        // The check is asked after the result is stored, on the controller's queue.
        OBTestPump::runUntil([&] { return DaemonServiceSeams::shared()->callsNamed(byRequest).size() + DaemonServiceSeams::shared()->callsNamed(byReason).size() >= c.requests + c.reasons; });
        auto requests = DaemonServiceSeams::shared()->callsNamed(byRequest);
        EXPECT_EQ(requests.size(), c.requests);
        EXPECT_EQ(DaemonServiceSeams::shared()->callsNamed(byReason).size(), c.reasons);
        if (!requests.empty()) {
            auto request = requests[0].arguments[0].objectAs<StoreDownloadQueueRequest>();
            ASSERT_TRUE(request);
            EXPECT_EQ(request->accountIdentifier(), std::optional<uint64_t>(4242));
            EXPECT_EQ(request->purchaseIdentifier(), bought->uniqueIdentifier());
            EXPECT_EQ(request->queueIdentifier(), StoreQueueNameForDownloadKind(VSDownloadKindEBook).value_or("?"));
            EXPECT_TRUE(request->cancelsDuplicateDownloads());
            EXPECT_EQ(request->reason(), "trigger-download");
        }
    }
}

TEST_F(PurchaseControllerTest, TheUpdateAPurchaseBuysIsFinishedWithItsResult) {
    Ref<VSPurchase> update = purchase(false);
    update->setValue_forDownloadProperty(VSDownloadKindSoftwareApplication, VSDownloadPropertyKind);
    // The update record names the purchase buying it, as adding the purchase leaves it.
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([](DownloadsSession*) {});
    OBTestSQLiteFile(VSSoftwareUpdatesDatabaseSchema::databasePath())
        .exec("INSERT INTO software_update (bundle_id, store_item_id, update_state, purchase_id) VALUES ('com.example.game', 5, 3, " +
              id(update) + "), ('com.example.other', 6, 3, 77)");
    Client client;
    client.add({update});
    ASSERT_TRUE(waitForBuys(1));
    store.answer();
    auto updates = [] {
        return OBTestSQLiteFile(VSSoftwareUpdatesDatabaseSchema::databasePath(), true)
            .rows("SELECT bundle_id, update_state, purchase_id FROM software_update ORDER BY bundle_id");
    };
    const std::vector<std::vector<std::string>> expected{{"com.example.game", "4", "0"}, {"com.example.other", "3", "77"}};
    EXPECT_TRUE(OBTestPump::runUntil([&] { return updates() == expected; })) << "only the purchase's own update";
}

// The result of a buy that never left (the device cannot run the purchase) is the one commit made without
// waiting for the disk; the real buy after it, whose in-flight mark that commit made, still reaches the store,
// and its result waits for the disk again.
TEST_F(PurchaseControllerTest, OnlyTheResultOfABuyThatNeverReachedTheStoreCommitsWithoutWaitingForTheDisk) {
    struct Statements {
        std::mutex lock;
        std::vector<std::string> texts;
        size_t count(std::string_view text) {
            std::lock_guard guard(lock);
            return size_t(std::count(texts.begin(), texts.end(), text));
        }
    } statements;
    auto record = [](unsigned, void* context, void*, void* sql) {
        auto* s = static_cast<Statements*>(context);
        std::lock_guard guard(s->lock);
        s->texts.emplace_back(static_cast<const char*>(sql));
        return 0;
    };
    auto trace = [&statements, record](sqlite3* connection, bool on) {
        if (on) sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, record, &statements);
        else sqlite3_trace_v2(connection, 0, nullptr, nullptr);
    };
    VSSQLiteDatabase* file = DownloadsDatabase::downloadsDatabase()->database();
    file->accessDatabaseUsingBlock([&](sqlite3* connection) { trace(connection, true); });

    Ref<VSPurchase> unrunnable = purchase(), real = purchase();
    unrunnable->setValue_forBuyAttribute(OBValue(OBDictionary{{"vyn-no-such-capability", true}}), "requiredDeviceCapabilities");
    unrunnable->setValue_forDownloadProperty(true, VSDownloadPropertyShouldSuppressErrorDialogs);
    Client client;
    EXPECT_TRUE(client.add({unrunnable, real})["0"].boolValue());
    ASSERT_TRUE(waitForBuys(1)) << "the real buy reaches the store";
    EXPECT_EQ(store.boughtIDs(), std::vector<int64_t>{real->uniqueIdentifier()});
    EXPECT_EQ(statements.count("PRAGMA synchronous = NORMAL;"), 1u) << "the unrunnable purchase's result";
    store.answer();
    EXPECT_TRUE(OBTestPump::runUntil([] { return rows("SELECT COUNT(*) FROM purchase")[0][0] == "0"; }));
    EXPECT_EQ(statements.count("PRAGMA synchronous = NORMAL;"), 1u) << "a real buy's result waits for the disk";
    EXPECT_EQ(statements.count("PRAGMA synchronous = 2;"), 1u) << "the level is put back";
    file->accessDatabaseUsingBlock([&](sqlite3* connection) { trace(connection, false); });
}
