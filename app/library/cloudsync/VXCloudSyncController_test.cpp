// The sync engine against the loopback store's key-value service, over HTTP:
// the wire format, the statuses, the account check, clamps and cancels.
#include "app/library/cloudsync/VXCloudSyncController.h"

#include "app/library/cloudsync/VXCloudSyncTestStore.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/net/testing/OBTestHTTPServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

namespace {

// Schedules get and set transactions on a real controller, pumps the main queue until it goes
// idle, then checks the traces they left. Those traces lie in three places: the merges and
// outcomes a processor recorded, the failures and finishes the delegate kept, and the request
// counts of the server. The first fixture points the controller at the loopback store, where a
// queued fault can replace an answer; the second moves it to a server whose property lists the
// tests write by hand. Delegate messages arrive through the main queue, so a test has to settle or
// pump before it reads the lists.
constexpr const char* kDomain = "com.orivane.folians";

// A processor over a map of keys: what it holds goes up, what comes down is kept and counted.
class TProcessor : public OBObject, public VXCloudSyncTransactionProcessing {
public:
    // No data means there is nothing to send under the key; no version means the device has not
    // seen one yet.
    struct Value {
        std::optional<OBData> data;
        VXCloudSyncVersion version;
    };
    // One merge call as it arrived. The data is empty when the answer carried only a version, as
    // the answer to an accepted set does.
    struct Merge {
        std::string key;
        std::optional<std::string> data;
        VXCloudSyncVersion version;
        bool mismatch;
    };
    static Ref<TProcessor> make() { return adopt(new TProcessor()); }

    // Indexing the map adds an empty entry for an unknown key, so such a key reports no version
    // instead of failing.
    VXCloudSyncVersion versionForGetTransaction_key(VXCloudSyncTransaction*, const std::string& key) override {
        std::lock_guard g(lock);
        return values[key].version;
    }
    // Version and data are read under one lock, so a set cannot pair the data of one state with
    // the version of another.
    std::optional<OBData> dataForSetTransaction_key_version(VXCloudSyncTransaction*, const std::string& key, VXCloudSyncVersion* version) override {
        std::lock_guard g(lock);
        *version = values[key].version;
        return values[key].data;
    }
    // Takes over the version but keeps its own data, so a set that is sent again carries the same
    // value under the version just merged. A mismatch uses up one changeOnMismatch: at 1, the
    // first mismatch reports changed data and the second does not.
    void transaction_mergeData_forKey_version_mismatch_finishedBlock(VXCloudSyncTransaction*, const std::optional<OBData>& data,
                                                                     const std::string& key, const VXCloudSyncVersion& version, bool mismatch,
                                                                     FinishedBlock finished) override {
        bool changed = false;
        {
            std::lock_guard g(lock);
            merges.push_back({key, data ? std::optional(data->toString()) : std::nullopt, version, mismatch});
            values[key].version = version;
            if (mismatch && changeOnMismatch > 0) {
                --changeOnMismatch;
                changed = true;
            }
        }
        // Called after the lock is released: the block may lead straight back into this processor
        // for the data to send again, and std::mutex cannot be locked twice by one thread.
        finished(changed);
    }
    // Records 0 for success and the error's code otherwise; the error is touched only on failure,
    // so it may be null on success.
    void transactionDidFinish_success_error(VXCloudSyncTransaction*, bool success, VXCloudSyncError* error) override {
        std::lock_guard g(lock);
        outcomes.push_back(success ? 0 : error->code());
    }
    // Replaces the whole entry, version included: leaving out the version makes the processor
    // forget the one it held.
    void set(const std::string& key, std::optional<std::string> data, VXCloudSyncVersion version = std::nullopt) {
        std::lock_guard g(lock);
        values[key] = Value{data ? std::optional(OBData::fromString(*data)) : std::nullopt, std::move(version)};
    }
    // Returns a copy made under the lock, so a test can look at it while further merges come in.
    std::vector<Merge> merged() {
        std::lock_guard g(lock);
        return merges;
    }

    std::mutex lock;
    std::map<std::string, Value> values;
    std::vector<Merge> merges;
    std::vector<int64_t> outcomes;
    int changeOnMismatch = 0;
};

// The owner: counts finishes, keeps failures, and resolves them itself when told to.
class TDelegate : public OBObject, public VXCloudSyncControllerDelegate {
public:
    static Ref<TDelegate> make() { return adopt(new TDelegate()); }
    // Returning true keeps the failed transaction in the controller until resolveError_resolution
    // is called for this error, so a test that sets takesCharge cannot simply settle after a
    // failure.
    bool cloudSyncController_transactionDidFailWithError(VXCloudSyncController*, VXCloudSyncError* error) override {
        failures.push_back(error);
        return takesCharge;
    }
    void cloudSyncController_transactionDidFinish(VXCloudSyncController*, VXCloudSyncTransaction* t) override { finished.push_back(t); }
    bool cloudSyncController_shouldScheduleTransaction(VXCloudSyncController*, VXCloudSyncTransaction*) override { return !declines; }
    // The codes in order of arrival, so that one comparison checks which failures came, how many
    // and in what order.
    std::vector<int64_t> codes() const {
        std::vector<int64_t> out;
        for (const auto& f : failures) out.push_back(f->code());
        return out;
    }

    // Held by reference so that a test can still resolve an error, or compare its transaction,
    // long after the callback returned.
    std::vector<Ref<VXCloudSyncError>> failures;
    std::vector<Ref<VXCloudSyncTransaction>> finished;
    bool takesCharge = false;
    bool declines = false;
};

class ControllerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Once a process: the suites made from this fixture share the classes.
        static const bool registered = [] {
            OBRegistry::shared()
                .def<TProcessor, OBObject>("TCloudSyncProcessor")
                .exposed("transactionDidFinish:success:error:", &TProcessor::transactionDidFinish_success_error);
            // The engine looks these messages up by name. One left out here would still compile,
            // but its list would stay empty or its answer would not be asked for.
            OBRegistry::shared()
                .def<TDelegate, OBObject>("TCloudSyncDelegate")
                .exposed("cloudSyncController:transactionDidFailWithError:", &TDelegate::cloudSyncController_transactionDidFailWithError)
                .exposed("cloudSyncController:transactionDidFinish:", &TDelegate::cloudSyncController_transactionDidFinish)
                .exposed("cloudSyncController:shouldScheduleTransaction:", &TDelegate::cloudSyncController_shouldScheduleTransaction);
            return true;
        }();
        (void)registered;
    }
    // Also called by hand in RejectionsBeforeQueuing, to put back the address that the previous
    // row took away.
    void SetUp() override {
        ASSERT_TRUE(store.isRunning());
        controller->setDelegate(delegate.get());
        store.point(controller.get());
    }
    // Until the controller is idle and the main queue has told the owner all it had to.
    bool settle() {
        // Idle comes first, then the drain: the controller can be done while its last messages to
        // the delegate still wait on the main queue. The result is false when the controller did
        // not go idle, so tests assert on it.
        bool idle = OBTestPump::runUntil([&] { return controller->isIdle(); });
        OBTestPump::drain();
        return idle;
    }
    // Without a processor of its own the transaction uses the fixture's, whose merges and versions
    // carry over from one call to the next within a test.
    Ref<VXCloudSyncTransaction> get(std::vector<std::string> keys, TProcessor* p = nullptr) {
        return controller->scheduleGetTransactionWithKeys_processor(std::move(keys), p ? p : processor.get());
    }
    Ref<VXCloudSyncTransaction> set(std::vector<std::string> keys, TProcessor* p = nullptr) {
        return controller->scheduleSetTransactionWithKeys_processor(std::move(keys), p ? p : processor.get());
    }
    OBValue stored(const std::string& key) { return store.stored(key); }
    // The clamps belong to the controller's queue, behind the reset a new address queues there.
    void withClamps(const std::function<void(VXCloudSyncClampsController*)>& change) {
        // Waits for the block, so the reference to the change stays valid and the clamp is in
        // place before the next transaction is scheduled.
        controller->performBlockAndWait([&] { change(controller->clampsController()); });
    }

    // Members are built in this order and destroyed in reverse, so the root is there before the
    // store and the controller exist and outlasts them both.
    OBTemporaryDeviceRoot root;
    VXCloudSyncTestStore store;
    Ref<VXCloudSyncController> controller = VXCloudSyncController::make();
    Ref<TDelegate> delegate = TDelegate::make();
    Ref<TProcessor> processor = TProcessor::make();
};

}  // namespace

TEST_F(ControllerTest, ASetThenAGetCarriesTheValuesThroughTheService) {
    processor->set("R-06132010-2-A", "place");
    processor->set("M-06132010-2-A", std::nullopt);  // nothing to send under this key
    set({"R-06132010-2-A", "M-06132010-2-A"});
    ASSERT_TRUE(settle());
    EXPECT_TRUE(delegate->failures.empty());
    ASSERT_EQ(delegate->finished.size(), 1u);
    // A first put under a key gives it version 1; the key without data was left out of the request
    // and stays unknown to the service.
    EXPECT_EQ(stored("R-06132010-2-A")["version"].stringValue(), "1");
    EXPECT_TRUE(stored("M-06132010-2-A").isNull());
    // The set's answer carries the new version, no value.
    ASSERT_EQ(processor->merged().size(), 1u);
    EXPECT_EQ(processor->merged()[0].version, std::optional<std::string>("1"));
    EXPECT_FALSE(processor->merged()[0].data);

    // A device that knows no version asks with "0" and gets the value; one that holds "1" gets nothing.
    auto other = TProcessor::make();
    get({"R-06132010-2-A"}, other.get());
    ASSERT_TRUE(settle());
    ASSERT_EQ(other->merged().size(), 1u);
    EXPECT_EQ(other->merged()[0].data, std::optional<std::string>("place"));
    EXPECT_FALSE(other->merged()[0].mismatch);
    get({"R-06132010-2-A"}, other.get());
    ASSERT_TRUE(settle());
    // Still one merge: the first get stored version 1 in this processor, so the second asked with
    // it and was sent no entry.
    EXPECT_EQ(other->merged().size(), 1u);
    // One set and two gets: a get that brings nothing new still finishes as a success.
    EXPECT_EQ(delegate->finished.size(), 3u);
    EXPECT_EQ(other->outcomes, (std::vector<int64_t>{0, 0}));
}

TEST_F(ControllerTest, ASetWithNoDataSendsNothingAndSucceeds) {
    processor->set("K", std::nullopt);
    set({"K"});
    set({});
    ASSERT_TRUE(settle());
    // Both end in a finish, the key without data as well as the empty key list, though no request
    // is made for either.
    EXPECT_EQ(delegate->finished.size(), 2u);
    EXPECT_TRUE(delegate->failures.empty());
    EXPECT_EQ(store.requestCount("/store/kvs-putall"), 0u);
}

// Case.changes is how many mismatches the merge answers with changed data, and Case.requests is
// how many puts that should cause.
TEST_F(ControllerTest, AStaleSetIsAnsweredWithTheCurrentValueAndSentAgainOnlyWhenTheMergeChangedData) {
    struct Case {
        int changes;
        size_t requests;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 2}}) {
        // A key of its own for each row, so that the versions start afresh.
        std::string key = "C-10142010-3-" + std::to_string(c.changes);
        // Two puts bring the key to version 2, which makes the version 1 held by the processor
        // stale.
        store.putRaw(kDomain, key, OBData::fromString("theirs").gzipDeflated());
        store.putRaw(kDomain, key, OBData::fromString("theirs again").gzipDeflated(), "1");
        auto stale = TProcessor::make();
        stale->set(key, "mine", "1");
        stale->changeOnMismatch = c.changes;
        // The store counts over the whole test, so a row compares the difference.
        size_t before = store.requestCount("/store/kvs-putall");
        set({key}, stale.get());
        ASSERT_TRUE(settle());
        // With one change, the put at version 1 is answered with version 2, the merge takes that
        // over and reports a change, and a second put at version 2 is accepted as version 3. With
        // no change the first put is the last and the store stays at 2.
        EXPECT_EQ(store.requestCount("/store/kvs-putall") - before, c.requests) << c.changes;
        // At least one, since the accepted second put is answered with an entry of its own, which
        // is merged too.
        ASSERT_GE(stale->merged().size(), 1u);
        EXPECT_TRUE(stale->merged()[0].mismatch);
        EXPECT_EQ(stale->merged()[0].data, std::optional<std::string>("theirs again"));
        // Sent again with the version it merged, the value goes in.
        EXPECT_EQ(stored(key)["version"].stringValue(), c.changes ? "3" : "2") << c.changes;
    }
    // A mismatch on a GET finishes, whatever the merge says.
    ASSERT_TRUE(store.fault(R"({"path": "/store/kvs-getall", "answer": {"status": 1198, "values": [{"key": "K", "version": "4"}]}})"));
    // The merge will report changed data, which on a set would cause another send; the single
    // request below shows that a get ignores it.
    processor->changeOnMismatch = 1;
    get({"K"});
    ASSERT_TRUE(settle());
    EXPECT_EQ(store.requestCount("/store/kvs-getall"), 1u);
    EXPECT_TRUE(delegate->failures.empty());
}

TEST_F(ControllerTest, ServiceStatusesAndWhatTheyLeaveBehind) {
    struct Case {
        const char* answer;
        int64_t error;
        double retrySeconds;
        int64_t nextError;  // of a transaction scheduled right after; 0: it goes through
    };
    // Each row gives the answer, the error it causes, the retry time and the error of the next
    // get. A wait of 30 seconds is kept, 999999999999 is cut to 86400, one day, and 0 is no
    // back-off at all but an unknown error that blocks nothing. Status 1101 brings no retry time,
    // yet the next get is still refused.
    const Case cases[] = {
        {R"({"status": 1197, "retry-seconds": 30})", -2002, 30, -2002},
        {R"({"status": 1197, "retry-seconds": 999999999999})", -2002, 86400, -2002},
        {R"({"status": 1197, "retry-seconds": 0})", -1, 0, 0},
        {R"({"status": 1101})", -2005, 0, -2004},
        {R"({"status": -2})", -2002, 60, -2002},
        {R"({"status": -3})", -2002, 10, -2002},
        {R"({"status": 4242})", -1, 0, 0},
        {R"({"nothing": "here"})", -1, 0, 0},
    };
    for (const Case& c : cases) {
        // Clears the clamp left by the row before, which would otherwise turn this get away before
        // it reached the fault.
        controller->reset();
        delegate->failures.clear();
        ASSERT_TRUE(store.fault(std::string(R"({"path": "/store/kvs-getall", "answer": )") + c.answer + "}"));
        get({"K"});
        ASSERT_TRUE(settle()) << c.answer;
        ASSERT_EQ(delegate->failures.size(), 1u) << c.answer;
        EXPECT_EQ(delegate->failures[0]->code(), c.error) << c.answer;
        EXPECT_DOUBLE_EQ(delegate->failures[0]->retrySeconds(), c.retrySeconds) << c.answer;
        get({"K"});
        ASSERT_TRUE(settle()) << c.answer;
        // A second failure is expected only where a clamp remains; in the other rows the fault is
        // used up and the get reaches the store's normal answer.
        EXPECT_EQ(delegate->failures.size(), c.nextError ? 2u : 1u) << c.answer;
        // The size is tested again because EXPECT does not stop the test, and index 1 would be out
        // of range if the second failure did not come.
        if (c.nextError && delegate->failures.size() == 2) {
            EXPECT_EQ(delegate->failures[1]->code(), c.nextError) << c.answer;
        }
    }
    // The unhandled status is named in its error.
    ASSERT_TRUE(store.fault(R"({"path": "/store/kvs-getall", "answer": {"status": 4242}})"));
    delegate->failures.clear();
    controller->reset();
    get({"K"});
    ASSERT_TRUE(settle());
    ASSERT_EQ(delegate->failures.size(), 1u);
    EXPECT_EQ(delegate->failures[0]->userInfo()[VXCloudSyncServiceStatusKey].longLongValue(), 4242);
}

TEST_F(ControllerTest, AnAuthenticationErrorIsSentAgainSignedInOnlyRightAfterTheUserAgreed) {
    ASSERT_TRUE(store.fault(R"({"path": "/store/kvs-getall", "answer": {"status": -4}})"));
    // With the consent just given, the refused get is sent again without asking the owner: two
    // requests and no failure.
    withClamps([](VXCloudSyncClampsController* c) { c->setUserAcceptedSyncTimestamp(); });
    get({"K"});
    ASSERT_TRUE(settle());
    EXPECT_TRUE(delegate->failures.empty());
    EXPECT_EQ(store.requestCount("/store/kvs-getall"), 2u);
    EXPECT_FALSE(controller->authenticationController()->shouldAuthenticate());

    withClamps([](VXCloudSyncClampsController* c) { c->clearUserAcceptedSyncTimestamp(); });
    ASSERT_TRUE(store.fault(R"({"path": "/store/kvs-getall", "answer": {"status": -4}})"));
    delegate->takesCharge = true;
    get({"K"});
    // Waits for the failure itself, because the controller does not go idle while the owner has
    // the error in hand.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->failures.size() == 1; }));
    EXPECT_EQ(delegate->failures[0]->code(), -1004);
    // Awaiting its resolution the failed transaction is still there.
    EXPECT_FALSE(controller->isIdle());
    // Cancelling ends the wait, and only then can the controller settle.
    controller->resolveError_resolution(delegate->failures[0].get(), VXCloudSyncResolutionCancel);
    ASSERT_TRUE(settle());
}

TEST_F(ControllerTest, AnAccountQuestionBlocksNewTransactionsUntilItIsAnswered) {
    // An accepted account other than the signed-in 1234567890, so the controller has to ask before
    // it sends anything.
    controller->authenticationController()->setAcceptedDSID(std::string("999"));
    delegate->takesCharge = true;
    get({"K"});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->failures.size() == 1; }));
    EXPECT_EQ(delegate->failures[0]->code(), -1003);
    EXPECT_FALSE(controller->isIdle());
    get({"K"});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->failures.size() == 2; }));
    EXPECT_EQ(delegate->failures[1]->code(), -2003);
    // No retry time, since the block lasts until the owner answers and not for a known interval.
    EXPECT_EQ(delegate->failures[1]->retrySeconds(), 0);
    EXPECT_EQ(store.requestCount("/store/kvs-getall"), 0u);
    // Yes: the current account is accepted and the transaction goes out.
    controller->resolveError_resolution(delegate->failures[0].get(), VXCloudSyncResolutionRetry);
    // Only the first failure was resolved, yet the controller goes idle: the second get was turned
    // away and leaves nothing to wait for, even though the owner took charge of its error too.
    ASSERT_TRUE(settle());
    EXPECT_EQ(store.requestCount("/store/kvs-getall"), 1u);
    EXPECT_EQ(controller->authenticationController()->acceptedDSID(), std::optional<std::string>("1234567890"));
}

TEST_F(ControllerTest, TheKillSwitchDisablesSyncAndBlocksTheNetworkUntilReset) {
    // The status next to the path is the HTTP status; inside an answer it would be the service's
    // own status in the body.
    ASSERT_TRUE(store.fault(R"({"path": "/store/kvs-putall", "status": 511})"));
    processor->set("K", "v");
    set({"K"});
    ASSERT_TRUE(settle());
    ASSERT_FALSE(delegate->failures.empty());
    EXPECT_EQ(delegate->failures[0]->code(), -2005);
    EXPECT_FALSE(controller->isEnabled());
    // Three sets in turn: refused because sync is disabled, refused again after enabling because
    // the network is still blocked, and accepted after a reset. Enabling alone does not lift the
    // block.
    std::vector<int64_t> expected{-2006, -2004, 0};
    for (int64_t want : expected) {
        if (want == -2004) controller->setEnabled(true);
        if (want == 0) controller->reset();
        delegate->failures.clear();
        size_t finished = delegate->finished.size();
        set({"K"});
        ASSERT_TRUE(settle());
        if (want) {
            ASSERT_EQ(delegate->codes(), std::vector<int64_t>{want});
        } else {
            EXPECT_TRUE(delegate->failures.empty());
            EXPECT_EQ(delegate->finished.size(), finished + 1);
        }
    }
}

TEST_F(ControllerTest, CancellingAWaitingTransactionLeavesTheRunningOne) {
    // The delay keeps the first get on the wire long enough for the second to be cancelled while
    // it waits.
    ASSERT_TRUE(store.fault(R"({"path": "/store/kvs-getall", "delay": 0.3})"));
    auto first = get({"A"});
    auto waiting = get({"B"});
    // Cancelling before the first request has gone out would not show which of the two was
    // running.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return store.requestCount("/store/kvs-getall") == 1; }));
    controller->cancelScheduledTransaction(waiting.get());
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegate->codes(), std::vector<int64_t>{-4001});
    EXPECT_EQ(delegate->failures[0]->transaction(), waiting.get());
    ASSERT_EQ(delegate->finished.size(), 1u);
    EXPECT_EQ(delegate->finished[0], first);
    // Still one request: the cancelled get ended without being sent.
    EXPECT_EQ(store.requestCount("/store/kvs-getall"), 1u);
}

TEST_F(ControllerTest, RejectionsBeforeQueuing) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int64_t error;
    };
    const Case cases[] = {
        {"the owner declines", [&] { delegate->declines = true; }, -4002},
        {"no address", [&] { controller->setDefaultGetURL(nullptr); }, -3001},
        {"not a web address", [&] { controller->setDefaultGetURL(OBURL::URLWithString("file:///etc/passwd")); }, -3001},
        {"no domain", [&] { controller->setDefaultDomain(""); }, -3002},
    };
    for (const Case& c : cases) {
        // Restores the address before the row spoils something else; otherwise the row without a
        // domain would still fail for its address.
        SetUp();
        // SetUp leaves the delegate's flags and lists alone, so they are cleared here.
        delegate->declines = false;
        delegate->failures.clear();
        c.arrange();
        get({"K"});
        ASSERT_TRUE(settle()) << c.name;
        EXPECT_EQ(delegate->codes(), std::vector<int64_t>{c.error}) << c.name;
    }
    // Checked once for the whole table: none of the rejected gets reached the store.
    EXPECT_EQ(store.requestCount("/store/kvs-getall"), 0u);
}

TEST_F(ControllerTest, ANewAddressForgetsTheOldServicesClamps) {
    withClamps([](VXCloudSyncClampsController* c) { c->backOffForTimeInterval(600); });
    // Setting an equal address does not count as a change, so the 600 second back-off still
    // refuses the next get.
    controller->setDefaultGetURL(store.getURL());  // the same address
    get({"K"});
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegate->codes(), std::vector<int64_t>{-2002});
    // A different query is enough to make the address new and drop the back-off, while the store
    // still serves the same path.
    controller->setDefaultGetURL(store.URL("/store/kvs-getall?again"));
    delegate->failures.clear();
    get({"K"});
    ASSERT_TRUE(settle());
    EXPECT_TRUE(delegate->failures.empty());
}

TEST_F(ControllerTest, HostileValuesAreSkippedAndTheRestMerged) {
    // A gzip bomb: well within the service's 1 MiB, but over a hundred times that inflated.
    OBData zeros(std::vector<uint8_t>(64u << 20, 0));
    OBData bomb = zeros.gzipDeflated(9);
    // Makes sure the bomb is not refused for its compressed size, which would leave the limit on
    // inflating untested.
    ASSERT_LT(bomb.length(), size_t(1) << 20);
    store.putRaw(kDomain, "bomb", bomb);
    store.putRaw(kDomain, "damaged", OBData::fromString("not gzip at all"));
    store.putRaw(kDomain, "good", OBData::fromString("fine").gzipDeflated());
    get({"bomb", "damaged", "good"});
    ASSERT_TRUE(settle());
    EXPECT_TRUE(delegate->failures.empty());
    // Two of the three values cannot be inflated, yet the transaction finishes once, as a success,
    // with the good one merged.
    ASSERT_EQ(delegate->finished.size(), 1u);
    ASSERT_EQ(processor->merged().size(), 1u);
    EXPECT_EQ(processor->merged()[0].key, "good");
    EXPECT_EQ(processor->merged()[0].data, std::optional<std::string>("fine"));

    // Entries of the wrong shape are counted off too: the transaction still ends.
    ASSERT_TRUE(store.fault(R"({"path": "/store/kvs-getall", "answer": {"status": 0, "values": [{"version": "1"}, 7, {"key": "x", "value": "text"}]}})"));
    get({"x", "y", "z"});
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegate->finished.size(), 2u);
    // The one merge is from the first half: an entry without a key, a bare number and a text value
    // in place of data add none.
    EXPECT_EQ(processor->merged().size(), 1u);
}

namespace {

// A service of the test's own on the loopback interface, answering what a hostile one would:
// the status and the entries as property-list text, exactly as given.
class HostileServiceTest : public ControllerTest {
protected:
    // The base goes first because it points the controller at the store; the addresses set here
    // then replace those.
    void SetUp() override {
        ControllerTest::SetUp();
        controller->setDefaultGetURL(service.URL("/kvs-getall"));
        controller->setDefaultSetURL(service.URL("/kvs-putall"));
    }
    // Carries no value, so a merge of it has a version and no data. The texts go in unescaped and
    // must be valid inside XML.
    static std::string entry(const std::string& key, const std::string& version) {
        return "<dict><key>key</key><string>" + key + "</string><key>version</key><string>" + version + "</string></dict>";
    }
    // The status is passed as a whole element, so that a test can also give it the wrong type.
    static OBTestHTTPResponse answer(const std::string& status, const std::string& entries) {
        OBTestHTTPResponse r = OBTestHTTPResponse::text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>status</key>" +
                                                        status + "<key>values</key><array>" + entries + "</array></dict></plist>");
        r.contentType = "text/xml";
        return r;
    }
    size_t requests(const char* path) { return service.requestsForPath(path).size(); }

    OBTestHTTPServer service;
};

}  // namespace

TEST_F(HostileServiceTest, AnAnswerGivesOnlyTheKeysAskedEachOnce) {
    // One small entry repeated 100,000 times to a get of one key: refused whole, nothing merged.
    std::string repeated;
    for (int i = 0; i < 100000; ++i) repeated += entry("A", "2");
    service.handle("/kvs-getall", answer("<integer>0</integer>", repeated));
    get({"A"});
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegate->codes(), std::vector<int64_t>{VXCloudSyncErrorProtocol});
    EXPECT_TRUE(processor->merged().empty());
    // The refused answer is not asked for again.
    EXPECT_EQ(requests("/kvs-getall"), 1u);

    // Within the keys asked: a repeat and a key not asked are skipped, the rest merged once each.
    delegate->failures.clear();
    // Four entries for four keys, so the count is acceptable. The first entry for A wins and its
    // version 3 is dropped, Z was not asked for, and C and D may go unanswered.
    service.handle("/kvs-getall", answer("<integer>0</integer>", entry("A", "2") + entry("A", "3") + entry("Z", "1") + entry("B", "4")));
    get({"A", "B", "C", "D"});
    ASSERT_TRUE(settle());
    EXPECT_TRUE(delegate->failures.empty());
    ASSERT_EQ(processor->merged().size(), 2u);
    EXPECT_EQ(processor->merged()[0].key, "A");
    EXPECT_EQ(processor->merged()[0].version, std::optional<std::string>("2"));
    EXPECT_EQ(processor->merged()[1].key, "B");
    EXPECT_EQ(delegate->finished.size(), 1u);
}

TEST_F(HostileServiceTest, AStatusIsAnIntegerAndAVersionDecimalDigitsWithin64Bits) {
    // None of these is an integer element, though a loose conversion could read several of them as
    // 0, which means success.
    for (const char* status : {"<real>nan</real>", "<real>0</real>", "<true/>", "<string>0</string>"}) {
        delegate->failures.clear();
        controller->reset();
        service.handle("/kvs-getall", answer(status, ""));
        get({"A"});
        ASSERT_TRUE(settle()) << status;
        EXPECT_EQ(delegate->codes(), std::vector<int64_t>{VXCloudSyncErrorUnknown}) << status;
    }
    delegate->failures.clear();
    controller->reset();
    // A version text and whether its entry is merged. 18446744073709551615 is the largest unsigned
    // 64-bit number and passes, one more does not; leading zeros pass, while signs, spaces, hex
    // and a direction mark before the digits do not.
    const std::vector<std::pair<std::string, bool>> versions = {
        {"12", true},  {"18446744073709551615", true}, {"007", true},   {"-1", false},  {"", false}, {"nan", false},
        {"\u202E21", false}, {"18446744073709551616", false}, {" 7", false}, {"+7", false}, {"7 ", false}, {"0x7", false},
    };
    std::string entries;
    std::vector<std::string> keys, readable;
    for (size_t i = 0; i < versions.size(); ++i) {
        keys.push_back("K" + std::to_string(i));
        entries += entry(keys.back(), versions[i].first);
        if (versions[i].second) readable.push_back(keys.back());
    }
    service.handle("/kvs-getall", answer("<integer>0</integer>", entries));
    get(keys);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(delegate->failures.empty());
    std::vector<std::string> merged;
    for (const auto& m : processor->merged()) merged.push_back(m.key);
    // K0, K1 and K2, in the order of the answer: an unreadable version costs its own entry, not
    // the transaction.
    EXPECT_EQ(merged, readable);
    // What was merged goes back as it came.
    get({"K1"});
    ASSERT_TRUE(settle());
    ASSERT_GE(service.requestsForPath("/kvs-getall").size(), 2u);
    // The version has to travel as text: a trip through a double would turn it into
    // 18446744073709551616.
    EXPECT_NE(service.requestsForPath("/kvs-getall").back().body.find("<string>18446744073709551615</string>"), std::string::npos);
}

TEST_F(HostileServiceTest, ASetTheServiceAlwaysCallsStaleGoesAgainAFewTimesBackingOffThenConflicts) {
    OBManualClockScope clock;
    // Keeps the waits between sends from passing by themselves while the test pumps, so the steps
    // below decide when time moves.
    OBClock::shared().setAdvancesWhenIdle(false);
    // Each answer a newer version than the last: the set is never current.
    std::atomic<int> answered{0};
    service.handle("/kvs-putall", [&](const OBTestHTTPRequest&) {
        // The answers carry versions 11, 12, 13 and so on, each newer than the version the set has
        // just taken over and sent.
        return answer("<integer>1198</integer>", entry("K", std::to_string(10 + ++answered)));
    });
    processor->set("K", "mine", "1");
    // Far more than the sends expected, so it is the controller's limit that ends the loop and not
    // the merge.
    processor->changeOnMismatch = 1000;
    set({"K"});
    // One merge comes with each answer, so the number of merges tells how many sends have been
    // answered.
    auto heard = [&](size_t merges) {
        bool ok = OBTestPump::runUntil([&] { return processor->merged().size() == merges; });
        OBTestPump::drain();
        return ok;
    };
    // The first re-send goes at once; the next ones wait half a second, then a second.
    ASSERT_TRUE(heard(2));
    EXPECT_EQ(requests("/kvs-putall"), 2u);
    OBClock::shared().advance(0.5);
    ASSERT_TRUE(heard(3));
    OBClock::shared().advance(0.5);
    OBTestPump::drain();
    // Half of the one second wait has passed, so the fourth send must not have gone out yet.
    EXPECT_EQ(requests("/kvs-putall"), 3u);
    OBClock::shared().advance(0.5);
    ASSERT_TRUE(heard(4));
    ASSERT_TRUE(settle());
    // The first send and its re-sends: four answers were merged, and after the last one the
    // transaction ends in a conflict although the data changed again.
    EXPECT_EQ(requests("/kvs-putall"), 1u + VXCloudSyncController::kMaximumMismatchResends);
    EXPECT_EQ(delegate->codes(), std::vector<int64_t>{VXCloudSyncErrorConflict});
    EXPECT_EQ(processor->outcomes, std::vector<int64_t>{VXCloudSyncErrorConflict});
    // The setting is on the shared clock, so it is turned back before the test ends.
    OBClock::shared().setAdvancesWhenIdle(true);
}

TEST_F(HostileServiceTest, AStaleAnswerAtTheVersionJustSentIsAProtocolError) {
    // The answer calls the set stale but names version 5, the very one it was sent with. Merging
    // that would send the same request again, so the transaction fails with nothing merged.
    service.handle("/kvs-putall", answer("<integer>1198</integer>", entry("K", "5")));
    processor->set("K", "mine", "5");
    processor->changeOnMismatch = 1000;
    set({"K"});
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegate->codes(), std::vector<int64_t>{VXCloudSyncErrorProtocol});
    EXPECT_TRUE(processor->merged().empty());
    EXPECT_EQ(requests("/kvs-putall"), 1u);
}

TEST_F(ControllerTest, ARefusedAccountGoesAgainSignedInAFewTimesThenTheTransactionEnds) {
    // The first send plus the re-sends the controller allows itself.
    const size_t bound = 1 + VXCloudSyncController::kMaximumAuthenticationResends;
    // A count well beyond the bound, so the service does not start accepting before the controller
    // gives up.
    ASSERT_TRUE(store.fault(R"({"path": "/store/kvs-putall", "count": 1000, "answer": {"status": -4}})"));
    for (bool ownerRetries : {false, true}) {
        SCOPED_TRACE(ownerRetries);
        controller->reset();
        withClamps([](VXCloudSyncClampsController* c) { c->clearUserAcceptedSyncTimestamp(); });
        delegate->failures.clear();
        delegate->takesCharge = ownerRetries;
        const size_t before = store.requestCount("/store/kvs-putall");
        processor->set("K", "v");
        set({"K"});
        // An owner that answers every failure with a retry cannot keep it going either.
        for (size_t answered = 0; ownerRetries && answered < 2 * bound; ++answered) {
            // Going idle also ends the wait, since the last retry may leave no further failure to
            // answer.
            if (!OBTestPump::runUntil([&] { return delegate->failures.size() > answered || controller->isIdle(); })) break;
            if (delegate->failures.size() > answered)
                controller->resolveError_resolution(delegate->failures[answered].get(), VXCloudSyncResolutionRetry);
        }
        ASSERT_TRUE(settle());
        EXPECT_EQ(store.requestCount("/store/kvs-putall") - before, bound);
        ASSERT_FALSE(delegate->failures.empty());
        // The last failure is the one that ended the transaction; when the owner retries, earlier
        // ones may come before it.
        EXPECT_EQ(delegate->failures.back()->code(), VXCloudSyncErrorStoreAccountSessionExpired);
    }
}

TEST(VXCloudSyncDeserializer, InflatesWithinTheBounds) {
    struct Case {
        size_t size;
        bool compressible;
        bool inflates;
    };
    // Two separate bounds. Random bytes hardly shrink, so 4 MiB of them pass and 17 MiB fail on
    // size alone; 200000 equal bytes are far smaller but shrink to a few hundred, and fail on the
    // ratio.
    for (const Case& c : {Case{1000, false, true}, Case{200000, true, false}, Case{17u << 20, false, false}, Case{4u << 20, false, true}}) {
        OBData raw = c.compressible ? OBData(std::vector<uint8_t>(c.size, 'a')) : *OBData::randomDataWithLength(c.size);
        EXPECT_EQ(VXCloudSyncDeserializer::boundedInflate(raw.gzipDeflated()).has_value(), c.inflates) << c.size;
    }
}
