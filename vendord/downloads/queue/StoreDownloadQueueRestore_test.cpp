// Restore scheduling of the store download queue, with a restore operation of the test's own registered
// under the restore subsystem's class name: one operation at a time, no download restored twice at once,
// and the retry of canceled restores.
#include "vendord/downloads/queue/StoreDownloadQueue.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUserAlert.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/queue/StoreQueueTestStore.h"

#include <condition_variable>

namespace {

// Records what it was made for and waits at the gate until the test opens it.
class TestRestoreOperation : public VIOperation {
public:
    struct Record {
        std::mutex lock;
        std::condition_variable changed;
        bool open = true;
        std::vector<std::pair<std::vector<int64_t>, std::string>> made;
    };
    static Record& record() {
        static auto* r = new Record();
        return *r;
    }
    static Ref<OBObject> initWithDownloadIdentifiers_restoreReason(const OBValue& ids, const std::string& reason) {
        std::vector<int64_t> given;
        for (const OBValue& id : ids.array()) given.push_back(id.longLongValue());
        std::lock_guard guard(record().lock);
        record().made.emplace_back(given, reason);
        return adopt(new TestRestoreOperation());
    }

protected:
    void run() override {
        std::unique_lock guard(record().lock);
        record().changed.wait(guard, [] { return record().open; });
        setSuccess(true);
    }
};

class StoreDownloadQueueRestoreTest : public StoreQueueTestStore {
protected:
    void SetUp() override {
        static bool registered = [] {
            OBRegistry::shared()
                .def<TestRestoreOperation, VIOperation>("RestoreDownloadsOperation")
                .classMethod("initWithDownloadIdentifiers:restoreReason:", &TestRestoreOperation::initWithDownloadIdentifiers_restoreReason);
            return true;
        }();
        (void)registered;
        StoreQueueTestStore::SetUp();
        PSNotifyCenter::setUsesInProcessHub(true);
        queue = StoreDownloadQueue::make();
        setGate(true);
        std::lock_guard guard(TestRestoreOperation::record().lock);
        TestRestoreOperation::record().made.clear();
    }
    void TearDown() override {
        setGate(true);
        StoreQueueTestStore::TearDown();
    }
    static void setGate(bool open) {
        {
            std::lock_guard guard(TestRestoreOperation::record().lock);
            TestRestoreOperation::record().open = open;
        }
        TestRestoreOperation::record().changed.notify_all();
    }
    static std::vector<std::pair<std::vector<int64_t>, std::string>> made() {
        std::lock_guard guard(TestRestoreOperation::record().lock);
        return TestRestoreOperation::record().made;
    }
    bool waitUntilNoRestoreIsActive() { return OBTestPump::runUntil([&] { return queue->activeRestoreIdentifiers().empty(); }); }
    static Ref<Download> restorable(int64_t item, OBDictionary more = {}) {
        more.set("is_restore", int64_t(1));
        more.set("store_item_id", item);
        return download(VSDownloadKindEBook, std::move(more));
    }

    Ref<StoreDownloadQueue> queue;
};

TEST_F(StoreDownloadQueueRestoreTest, OneRestoreAtATimeAndNoDownloadTwice) {
    setGate(false);
    queue->restoreDownloadsWithIdentifiers_reason({2}, "other");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return made().size() == 1; }));
    queue->restoreDownloadsWithIdentifiers_reason({1, 2, 3}, "other");
    queue->restoreDownloadsWithIdentifiers_reason({1, 2, 3}, "other");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return queue->activeRestoreIdentifiers().size() == 3; }));
    setGate(true);
    ASSERT_TRUE(waitUntilNoRestoreIsActive());
    auto restores = made();
    ASSERT_EQ(restores.size(), 2u) << "the second call for the same downloads starts nothing";
    EXPECT_EQ(restores[1].first, (std::vector<int64_t>{1, 3})) << "the active one is left out, the order kept";
}

TEST_F(StoreDownloadQueueRestoreTest, RestoresTheRestorableRowsAndRetriesCanceledOnes) {
    // The daemon's queue hears of restorable rows from the commit that adds them.
    StoreDownloadQueue* shared = StoreDownloadQueue::sharedDownloadQueue();
    std::vector<int64_t> ids = add({restorable(11), restorable(12, {{"is_from_store", int64_t(1)}}), restorable(13), download(VSDownloadKindEBook)});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !made().empty() && shared->activeRestoreIdentifiers().empty(); }));
    size_t before = made().size();
    shared->restoreAllRestorableDownloadsWithReason("other");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return made().size() == before + 1; }));
    EXPECT_EQ(made().back().first, (std::vector<int64_t>{ids[0], ids[2]})) << "restore rows not yet from the store, in queue order";
    EXPECT_EQ(made().back().second, "other");

    EXPECT_FALSE(StoreDownloadQueue::retryRestoresWithRestoreState_reason(3, "cancel-retry")) << "nothing canceled: nothing to retry";
    // A canceled restore: failed, its restore state 3.
    Ref<DownloadEntity> canceled = DownloadEntity::initWithPersistentID_inDatabase(ids[0], sql());
    ASSERT_TRUE(canceled->setValue_forProperty(int64_t(3), "download_state.restore_state"));
    ASSERT_TRUE(canceled->setValue_forProperty(std::string(VSDownloadPhaseFailed), "download_state.phase"));
    EXPECT_TRUE(StoreDownloadQueue::retryRestoresWithRestoreState_reason(3, "cancel-retry"));
    EXPECT_EQ(DownloadEntity::initWithPersistentID_inDatabase(ids[0], sql())->valueForProperty("IFNULL(download_state.restore_state, 0)").longLongValue(), 0);
    EXPECT_FALSE(DownloadsServiceSeams::shared()->callsNamed("-[StoreDownloadQueue restoreAllRestorableDownloadsWithReason:]").empty())
        << "the reset's commit asks for every restorable download again";
}

TEST_F(StoreDownloadQueueRestoreTest, TheItemsUnavailableDialogWaitsForTheActiveRestoresAndShowsOnce) {
    setGate(false);
    queue->restoreDownloadsWithIdentifiers_reason({1}, "other");
    queue->restoreDownloadsWithIdentifiers_reason({2}, "other");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return queue->activeRestoreIdentifiers().size() == 2; }));
    queue->scheduleRestoreItemsUnavailableDialog();
    queue->scheduleRestoreItemsUnavailableDialog();
    obDispatchSync(queue->dispatchQueue(), [] {});
    EXPECT_TRUE(PSUserAlert::pendingAlerts().empty()) << "not while restores run";
    setGate(true);
    ASSERT_TRUE(waitUntilNoRestoreIsActive());
    ASSERT_TRUE(OBTestPump::runUntil([] { return PSUserAlert::pendingAlerts().size() == 1; }));
    PSUserAlert::Pending alert = PSUserAlert::pendingAlerts()[0];
    EXPECT_EQ(alert.dictionary[PSUserAlertHeaderKey].stringValue(), "Some Items Not Restored");
    ASSERT_TRUE(PSUserAlert::respondToAlert(alert.identifier, PSUserAlertResponseDefault, {}));
    ASSERT_TRUE(OBTestPump::runUntil([] { return OBUserDefaults::makeWithSuiteName("com.orivane.vendord")->boolForKey("DidShowHardRestoreFailureDialog"); }));

    // Dismissed once: never again on this device.
    queue->scheduleRestoreItemsUnavailableDialog();
    obDispatchSync(queue->dispatchQueue(), [] {});
    VIOperationQueue::mainQueue()->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(PSUserAlert::pendingAlerts().empty());
}

TEST_F(StoreDownloadQueueRestoreTest, TheNetworkComingBackRestoresAndSoftwareIsLeftToTheOtherDaemon) {
    std::vector<int64_t> ids = add({restorable(21), download(VSDownloadKindSoftwareApplication, {{"is_restore", int64_t(1)}, {"store_item_id", int64_t(22)}})});
    StoreDownloadQueue* shared = StoreDownloadQueue::sharedDownloadQueue();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !made().empty() && shared->activeRestoreIdentifiers().empty(); }));
    auto changed = [&](int64_t from, int64_t to) {
        OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
            std::string(VINetworkTypeChangedNotification), nullptr,
            {{std::string(VINetworkTypeChangeOldTypeKey), from}, {std::string(VINetworkTypeChangeNewTypeKey), to}});
        database->modifyUsingTransactionBlock([](DownloadsTransaction*) { return true; });  // after the queued write
        obDispatchSync(queue->dispatchQueue(), [] {});
        EXPECT_TRUE(waitUntilNoRestoreIsActive());
        EXPECT_TRUE(OBTestPump::runUntil([&] { return shared->activeRestoreIdentifiers().empty(); }));
    };
    size_t before = made().size();
    changed(VSNetworkTypeWiFi, VINetworkTypeCellular);
    EXPECT_EQ(made().size(), before) << "from one network to another: nothing";
    // Both queues of this process hear it: the daemon's and the test's.
    changed(0, VSNetworkTypeWiFi);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return made().size() == before + 2; })) << "the network is back";
    ASSERT_TRUE(waitUntilNoRestoreIsActive());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return shared->activeRestoreIdentifiers().empty(); }));
    EXPECT_EQ(made().back().first, ids);
    before = made().size();

    auto defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
    defaults->setObject(OBValue(true), "ShouldUseGallimartd");
    defaults->synchronize();
    queue->restoreDownloadsWithIdentifiers_reason(ids, "other");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return made().size() == before + 1; }));
    EXPECT_EQ(made().back().first, std::vector<int64_t>{ids[0]}) << "the application is the application-store daemon's";
    defaults->setObject(OBValue(false), "ShouldUseGallimartd");
    defaults->synchronize();
}

}  // namespace
