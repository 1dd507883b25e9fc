// The in-app queue loads against the loopback store's queues: accounts in
// order, the count before the payments, "more" ranges, the check throttle on
// the dispatch clock and the bound on what the store's answers make a load send.
#include "vendord/inapp/LoadMicroPaymentQueuesOperation.h"

#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/tradewell/VKPaymentQueueClient.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/inapp/LoadMicroPaymentQueueCountOperation.h"
#include "vendord/inapp/LoadMicroPaymentQueuePaymentsOperation.h"
#include "vendord/purchases/SideStoreTestFixture.h"

namespace {

// Builds payments with consecutive transaction ids given as text: payments(7, 1) holds the single
// id "7", and a count of 0 gives an empty list, which stands for an empty queue.
OBValue payments(int first, int count) {
    OBArray list;
    for (int i = first; i < first + count; ++i)
        list.emplace_back(OBDictionary{{"offer-name", "gems"}, {"quantity", 1}, {"transaction-id", std::to_string(i)}});
    return OBValue(std::move(list));
}

std::string json(const OBValue& value) {
    return OBJSONSerialization::dataWithJSONObject_options_error(value, 0, nullptr)->toString();
}

// Queues are keyed by account under the one application that run() also names as the client's
// bundle identifier; the two must stay the same for the store to find them. Entries in more are
// set beside the queues and so apply to the whole service, as queueCheckInterval does.
std::string scenario(const OBDictionary& queues, const OBDictionary& more = {}) {
    OBDictionary inApp{{"queues", OBValue(OBDictionary{{"com.example.game", OBValue(queues)}})}};
    for (const auto& [key, value] : more) inApp.set(key, value);
    return R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
      "services": {"inApp": )" + json(OBValue(inApp)) + "}}";
}

}  // namespace

// Drives the whole load through the loopback store and judges it from both ends: the response the
// operation publishes, and the requests the store recorded.
class LoadMicroPaymentQueuesOperationTest : public SideStoreTest {
protected:
    void TearDown() override {
        // A failed ASSERT leaves a test early, perhaps with the manual clock still set, so real
        // time is restored here for the tests that follow.
        OBClock::shared().useRealTime();
        SideStoreTest::TearDown();
    }
    Ref<LoadMicroPaymentQueuesOperation> run(std::vector<OBValue> accounts, std::optional<OBDate> lastCheck = std::nullopt) {
        auto client = VKPaymentQueueClient::make();
        client->setBundleIdentifier("com.example.game");
        client->setStoreItemIdentifier(OBValue(int64_t(4001)));
        client->setStoreExternalVersion(OBValue(int64_t(9)));
        client->setEnvironmentType(VKPaymentQueueEnvironmentProduction);
        auto identity = PaywickClientIdentity::make();
        // The client's fields are filled in before this call, because the identity takes its
        // values from the client here.
        identity->setValuesWithPaymentQueueClient(client.get());
        auto operation = LoadMicroPaymentQueuesOperation::make();
        operation->setClientIdentity(identity.get());
        operation->setUserDSIDs(std::move(accounts));
        operation->setLastQueueCheckDate(lastCheck);
        // The tests read the result as soon as this helper returns, so they rely on start()
        // finishing the load before it returns.
        operation->start();
        return operation;
    }
    std::vector<std::string> queueRequests() {
        std::vector<std::string> seen;
        // The state is kept in a local because the loop walks an array inside it; a temporary
        // could be gone before the first pass.
        const OBValue state = store->state();
        for (const auto& request : state["inApp"]["queueRequests"].array()) {
            std::string line = request["key"].stringValue() + " " + request["dsid"].stringValue();
            // Only a request for a further range carries ids, so a first read gives "key account"
            // and a later one "key account 3-4".
            if (request["startId"].isString()) line += " " + request["startId"].string() + "-" + request["endId"].string();
            seen.push_back(line);
        }
        return seen;
    }
    static std::vector<std::string> transactions(const MicroPaymentQueueResponse* response) {
        std::vector<std::string> list;
        // A missing response or payment list counts as empty, so a failed load shows up as a
        // mismatch in the comparison and not as a crash.
        for (const auto& payment : response && response->payments() ? *response->payments() : OBArray{})
            list.push_back(payment["transaction-id"].stringValue() + "@" + payment["dsid"].stringValue());
        return list;
    }
};

// Each payment is expected to carry the dsid of the account whose queue held it, which is how the
// gathered list stays attributable after the responses are joined.
TEST_F(LoadMicroPaymentQueuesOperationTest, TwoAccountsAreGatheredInOrderWithTheirCounts) {
    start(scenario({{"1234567890", OBDictionary{{"payments", payments(1, 2)}}}, {"55", OBDictionary{{"payments", payments(7, 1)}}},
                    {"66", OBDictionary{{"payments", payments(9, 0)}}}}));
    auto operation = run({OBValue(int64_t(1234567890)), OBValue(int64_t(55)), OBValue(int64_t(66))});
    ASSERT_TRUE(operation->success()) << (operation->error() ? operation->error()->description() : "");
    EXPECT_EQ(transactions(operation->paymentsResponse().get()),
              (std::vector<std::string>{"1@1234567890", "2@1234567890", "7@55"}));
    // The counts of the separate queues add up: 2 + 1 + 0.
    EXPECT_EQ(operation->paymentsResponse()->serverPaymentCount(), 3);
    // An empty queue is counted and not read.
    EXPECT_EQ(queueRequests(), (std::vector<std::string>{
                                   "p2-in-app-check-download-queue 1234567890", "p2-in-app-pending-transactions 1234567890",
                                   "p2-in-app-check-download-queue 55", "p2-in-app-pending-transactions 55",
                                   "p2-in-app-check-download-queue 66"}));
}

TEST_F(LoadMicroPaymentQueuesOperationTest, MoreRangesAreEachReadAndAFailingOneFailsTheLoad) {
    // Six payments at two a page make four requests: the count, the first page with 1 and 2, then
    // the ranges 3-4 and 5-6.
    start(scenario({{"1234567890", OBDictionary{{"payments", payments(1, 6)}, {"pageSize", 2}}}}));
    auto operation = run({OBValue(int64_t(1234567890))});
    ASSERT_TRUE(operation->success());
    EXPECT_EQ(operation->paymentsResponse()->payments()->size(), 6u);
    auto asked = queueRequests();
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[2], "p2-in-app-pending-transactions 1234567890 3-4");
    EXPECT_EQ(asked[3], "p2-in-app-pending-transactions 1234567890 5-6");

    // The range starting at 5 fails after four payments have been read. Those four must not appear
    // as a partial result, so the response has to stay unset.
    start(scenario({{"1234567890", OBDictionary{{"payments", payments(1, 6)}, {"pageSize", 2}, {"failingRangeStart", 5}}}}));
    auto failing = run({OBValue(int64_t(1234567890))});
    EXPECT_FALSE(failing->success());
    EXPECT_TRUE(failing->error());
    EXPECT_FALSE(failing->paymentsResponse());
}

TEST_F(LoadMicroPaymentQueuesOperationTest, TheStoresRangesCannotMakeALoadSendWithoutEnd) {
    // One payment a page would take one count and 100 reads, 101 requests in all. The budget of 64
    // runs out after the count and 63 reads, and the load must then fail rather than return a
    // shortened list.
    start(scenario({{"1234567890", OBDictionary{{"payments", payments(1, 100)}, {"pageSize", 1}}}}));
    auto operation = run({OBValue(int64_t(1234567890))});
    EXPECT_FALSE(operation->success());
    ASSERT_TRUE(operation->error());
    EXPECT_EQ(operation->error()->domain(), VSErrorDomain);
    EXPECT_EQ(operation->error()->code(), VSErrorUnknown);
    EXPECT_EQ(queueRequests().size(), size_t(LoadMicroPaymentQueueMaximumRequests));
}

TEST_F(LoadMicroPaymentQueuesOperationTest, TheCheckIsThrottledByTheBagsIntervalOnTheDispatchClock) {
    struct Case { const char* name; bool interval; double secondsAgo; bool throttled; };
    // The limit is inclusive: a check exactly 10 seconds old is still throttled and one 11 seconds
    // old is not. A last check in the future does not block, so a clock that was set back cannot
    // hold up the queue.
    const Case cases[] = {{"10 s ago, interval 10", true, 10, true}, {"11 s ago", true, 11, false},
                          {"in the future", true, -5, false}, {"no interval in the bag", false, 1, false}};
    for (const auto& c : cases) {
        start(scenario({{"1234567890", OBDictionary{{"payments", payments(1, 1)}}}},
                       c.interval ? OBDictionary{{"queueCheckInterval", 10}} : OBDictionary{}));
        // A fixed clock makes the ages exact. On a running clock the 10 second case could slip
        // past its limit before the check is made. Here the last check falls at 799999990 for that
        // case and at 800000005 for the one in the future.
        OBClock::shared().useManualTime(800000000.0);
        auto operation = run({OBValue(int64_t(1234567890))},
                             OBDate::withTimeIntervalSinceReferenceDate(OBClock::shared().now() - c.secondsAgo));
        OBClock::shared().useRealTime();
        EXPECT_EQ(!operation->success(), c.throttled) << c.name;
        if (c.throttled) {
            ASSERT_TRUE(operation->error()) << c.name;
            EXPECT_EQ(operation->error()->code(), VSErrorInAppQueueCheckThrottled) << c.name;
            // A throttled check must stop before anything is sent, the count request included.
            EXPECT_TRUE(queueRequests().empty()) << c.name;
        }
    }
}

TEST_F(LoadMicroPaymentQueuesOperationTest, CountRepliesOfTheWrongShape) {
    start(scenario({{"1234567890", OBDictionary{{"payments", payments(1, 1)}}}}));
    // A dictionary without a count is read as an empty queue: the load succeeds with 0 and does
    // not go on to ask for the payments.
    ASSERT_TRUE(store->addFault(R"({"path": "/store/p2-in-app-check-download-queue", "answer": {"no-count": 1}})"));
    auto missing = run({OBValue(int64_t(1234567890))});
    ASSERT_TRUE(missing->success());
    EXPECT_EQ(missing->paymentsResponse()->serverPaymentCount(), 0);
    EXPECT_EQ(queueRequests().size(), 0u);  // the fault answered in the store's place

    // A well-formed property list whose root is an array is different from a missing count: it has
    // to fail the load.
    ASSERT_TRUE(store->addFault(R"({"path": "/store/p2-in-app-check-download-queue", "status": 200, "body": "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"})"));
    auto notDictionary = run({OBValue(int64_t(1234567890))});
    EXPECT_FALSE(notDictionary->success());
    ASSERT_TRUE(notDictionary->error());
    EXPECT_EQ(notDictionary->error()->code(), 2);
}
