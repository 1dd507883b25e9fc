// Data by key through the engine and the loopback store's key-value service.
#include "app/library/cloudsync/VXCloudSyncKeyValueStore.h"

#include "app/library/cloudsync/VXCloudSyncController.h"
#include "app/library/cloudsync/VXCloudSyncTestStore.h"
#include "platform/core/OBException.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Records what a completion was given and how often, so a second answer shows up as a count of 2.
// The lock is there because the answer may arrive on another thread than the one that polls.
struct Answer {
    std::mutex lock;
    int calls = 0;
    bool success = false;
    OBDictionary values;

    VXCloudSyncKeyValueStore::CompletionBlock block() {
        // Captures the answer by pointer, so the Answer must outlive the call it is handed to.
        return [this](bool ok, const OBDictionary& v) {
            std::lock_guard g(lock);
            ++calls;
            success = ok;
            values = v;
        };
    }
    int count() {
        std::lock_guard g(lock);
        return calls;
    }
};

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops the setup if the store is not up, before the controller is pointed at it.
        ASSERT_TRUE(store.isRunning());
        store.point(controller.get());
    }
    // Waits for the controller to be idle as well, so that request counts and stored versions have
    // settled when the checks run. The count is tested with "at least", so a surplus answer does
    // not block the wait and is left to the checks.
    bool wait(Answer& answer, int calls = 1) {
        return OBTestPump::runUntil([&] { return answer.count() >= calls && controller->isIdle(); });
    }

    // The order matters: members are built from the top down and destroyed from the bottom up, so
    // the key-value store gets a finished controller and goes away before it.
    OBTemporaryDeviceRoot root;
    VXCloudSyncTestStore store;
    Ref<VXCloudSyncController> controller = VXCloudSyncController::make();
    Ref<VXCloudSyncKeyValueStore> kvs = VXCloudSyncKeyValueStore::initWithController(controller.get());
};

}  // namespace

TEST_F(KeyValueStoreTest, AGetAnswersTheKeysTheServiceHas) {
    Answer wrote;
    kvs->setData_forKey_completion(OBData::fromString("first value"), "K1", wrote.block());
    ASSERT_TRUE(wait(wrote));
    EXPECT_TRUE(wrote.success);
    EXPECT_EQ(store.stored("K1")["version"].stringValue(), "1");

    Answer read;
    // K2 was never written. A key the service lacks is no failure: the call succeeds and the key
    // is simply not among the values.
    kvs->dataForKeys_completion({"K1", "K2"}, read.block());
    ASSERT_TRUE(wait(read));
    EXPECT_TRUE(read.success);
    EXPECT_EQ(read.values.keys(), std::vector<std::string>{"K1"});
    EXPECT_EQ(read.values["K1"].data().toString(), "first value");
    EXPECT_EQ(read.count(), 1);
}

TEST_F(KeyValueStoreTest, AStaleSetGoesAgainOnTheServicesVersion) {
    // Another device wrote the key twice: this one's first try is stale.
    store.putRaw(VXCloudSyncTestStore::kDomain, "K", OBData::fromString("theirs").gzipDeflated());
    // The last argument is the version this write builds on; with it the stored version goes from
    // 1 to 2.
    store.putRaw(VXCloudSyncTestStore::kDomain, "K", OBData::fromString("theirs again").gzipDeflated(), "1");
    ASSERT_EQ(store.stored("K")["version"].stringValue(), "2");
    Answer wrote;
    // The new processor knows no version for K, so the first try is refused as a mismatch. It then
    // keeps the returned version 2 and asks for another try, which is accepted and stored as
    // version 3: one mismatch, one answer.
    kvs->setDataAndKeysFromDictionary_completion(OBDictionary{{"K", OBValue(OBData::fromString("mine"))}}, wrote.block());
    ASSERT_TRUE(wait(wrote));
    EXPECT_TRUE(wrote.success);
    EXPECT_EQ(store.state()["keyValues"]["mismatches"].longLongValue(), 1);
    EXPECT_EQ(store.stored("K")["version"].stringValue(), "3");
    Answer read;
    // Read through a second store object, so the value can only have come from the service.
    VXCloudSyncKeyValueStore::initWithController(controller.get())->dataForKey_completion("K", read.block());
    ASSERT_TRUE(wait(read));
    EXPECT_EQ(read.values["K"].data().toString(), "mine");
}

TEST_F(KeyValueStoreTest, AClampedCallRepeatsItselfAfterTheClamp) {
    struct Case {
        double retrySeconds, delay;
    };
    for (const Case& c : {Case{0, 0.5}, Case{0.2, 0.5}, Case{30, 30.3}})
        EXPECT_DOUBLE_EQ(VXCloudSyncKeyValueStoreProcessor::retryDelayForClampSeconds(c.retrySeconds), c.delay) << c.retrySeconds;

    OBManualClockScope clock;
    // Time must move only by the explicit steps below; otherwise waiting could itself run past the
    // clamp.
    OBClock::shared().setAdvancesWhenIdle(false);
    ASSERT_TRUE(store.fault(R"({"path": "/store/kvs-getall", "answer": {"status": 1197, "retry-seconds": 30}})"));
    store.putRaw(VXCloudSyncTestStore::kDomain, "K", OBData::fromString("later").gzipDeflated());
    Answer read;
    kvs->dataForKey_completion("K", read.block());
    // The controller is idle although the call is unanswered: the clamped transaction has ended,
    // and the wait for the repeat sits on a dispatch queue.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return store.requestCount("/store/kvs-getall") == 1 && controller->isIdle(); }));
    OBTestPump::drain();
    EXPECT_EQ(read.count(), 0);
    // The repeat is due at 30.3 seconds. At 30.0 there must still be one request; the further 0.31
    // makes 30.31 and lets it go.
    OBClock::shared().advance(30.0);
    OBTestPump::drain();
    EXPECT_EQ(store.requestCount("/store/kvs-getall"), 1u);
    OBClock::shared().advance(0.31);
    ASSERT_TRUE(wait(read));
    OBClock::shared().setAdvancesWhenIdle(true);
    EXPECT_TRUE(read.success);
    EXPECT_EQ(read.values["K"].data().toString(), "later");
    EXPECT_EQ(store.requestCount("/store/kvs-getall"), 2u);
}

TEST_F(KeyValueStoreTest, NothingToWriteSucceedsAtOnceAndAFailureIsAnswered) {
    Answer nothing;
    kvs->setData_forKey_completion(std::nullopt, "K", nothing.block());
    // The empty write still passes through the controller, so it is waited for like any other,
    // though no request reaches the service.
    ASSERT_TRUE(wait(nothing));
    EXPECT_TRUE(nothing.success);
    EXPECT_TRUE(nothing.values.empty());
    EXPECT_EQ(store.requestCount("/store/kvs-putall"), 0u);

    // No address to go to: the caller hears of the failure once.
    controller->setDefaultGetURL(nullptr);
    Answer failed;
    kvs->dataForKey_completion("K", failed.block());
    ASSERT_TRUE(wait(failed));
    // Gives a wrongly repeated answer the chance to arrive before the count is checked.
    OBTestPump::drain();
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.count(), 1);

    try {
        VXCloudSyncKeyValueStore::init();
        // Reached only if init returns instead of raising.
        FAIL() << "init made a store without a controller";
    } catch (const OBException& e) {
        EXPECT_EQ(e.reason(), "Please use the designated initializer [VXCloudSyncKeyValueStore initWithController:]");
    }
}
