/*
 * Plays a scripted desktop sync in a separate process and checks what a connection tells its
 * delegate, from registration to the desktop's exit. The script and the test take turns: the test
 * registers, waits for the first update, prioritizes the asset, and then expects the second update
 * and the interruption. A delegate object records the calls under a mutex, while two counters take
 * the began and finished notifications on a queue of their own. The last test covers the calls
 * failing when no desktop runs.
 */
#include "YFConnection.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

// The mutex guards both vectors, so the test can poll while delegate calls arrive; interrupted is
// atomic and is read without it.
struct SyncWatcher : OBObject, YFConnectionDelegate {
    std::mutex m;
    std::vector<bool> enabled;
    std::vector<std::vector<std::pair<std::string, float>>> updates;
    std::atomic<bool> interrupted{false};
    void connection_updatedProgress(YFConnection*, const OBDictionary& d) override {
        std::lock_guard g(m);
        if (d["Dataclass"].string() == "Book") enabled.push_back(d["Enabled"].boolValue());
    }
    void connection_updatedAssets(YFConnection*, const std::vector<Ref<YFAsset>>& assets) override {
        std::lock_guard g(m);
        std::vector<std::pair<std::string, float>> update;
        // Name and progress are copied during the call, so a later change to the asset cannot
        // alter an update already recorded.
        for (const auto& a : assets) update.emplace_back(a->prettyName(), a->downloadProgress());
        updates.push_back(update);
    }
    void connectionWasInterrupted(YFConnection*) override { interrupted = true; }
    size_t updateCount() {
        std::lock_guard g(m);
        return updates.size();
    }
    static void obRegister(OBRegistry& r) {
        r.def<SyncWatcher, OBObject>("YFTestSyncWatcher")
            .adopts("YFConnectionDelegate")
            .exposed("connection:updatedProgress:", &SyncWatcher::connection_updatedProgress)
            .exposed("connection:updatedAssets:", &SyncWatcher::connection_updatedAssets)
            .exposed("connectionWasInterrupted:", &SyncWatcher::connectionWasInterrupted);
    }
};

TEST(YFConnection, ADesktopBooksSyncReachesTheDelegateAndItsExitShows) {
    static bool registered = [] {
        SyncWatcher::obRegister(OBRegistry::shared());
        return true;
    }();
    (void)registered;
    OBTemporaryDeviceRoot root;
    const std::string script = root.path() + "/sync.txt";
    // The second transfer has to wait for the priority request, because the test polls for an
    // update count of exactly one before it sends that request.
    OBFileManager::defaultManager()->createFileAtPath(script, OBData::fromString(
        "wait-register Book\n"
        "begin Book\n"
        "transfer T1 Book 1000 0.5 Moby Dick\n"
        "wait-priority T1\n"
        "transfer T1 Book 1000 1.0 Moby Dick\n"
        "end Book\n"
        "exit\n"));
    std::atomic<int> began{0}, finished{0};
    int t1 = -1, t2 = -1;
    auto queue = obDispatchQueueCreate("yf-test", OBDispatchQueueSerial);
    // Both registrations come before the simulator starts, so a notification cannot be posted
    // before its counter listens.
    PSNotifyCenter::shared()->registerDispatch("com.orivane.sync.books.began", &t1, queue.get(), [&](int) { ++began; });
    PSNotifyCenter::shared()->registerDispatch("com.orivane.sync.books.finished", &t2, queue.get(), [&](int) { ++finished; });

    OBTestProcess desktop({std::string(VYN_BINARY_DIR) + "/bin/syncferry-sim", script});
    ASSERT_EQ(desktop.readLine(), "ready");
    auto watcher = make<SyncWatcher>();
    auto connection = YFConnection::make();
    connection->setDelegate(watcher.get());
    ASSERT_TRUE(connection->registerForAssetProgressForDataclass("Book"));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return watcher->updateCount() == 1; }, 30));
    ASSERT_TRUE(connection->prioritizeAsset_forDataclass("T1", "Book"));
    EXPECT_EQ(desktop.readLine(), "prioritized Book T1");
    // The interruption comes last, after the script's exit, so both updates are expected to be
    // recorded by then.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return watcher->interrupted.load(); }, 30));
    EXPECT_EQ(desktop.wait(), 0);
    std::lock_guard g(watcher->m);
    EXPECT_EQ(watcher->enabled, (std::vector<bool>{true, false}));
    ASSERT_EQ(watcher->updates.size(), 2u);
    EXPECT_EQ(watcher->updates[0], (std::vector<std::pair<std::string, float>>{{"Moby Dick", 0.5f}}));
    EXPECT_EQ(watcher->updates[1], (std::vector<std::pair<std::string, float>>{{"Moby Dick", 1.0f}}));
    // The notifications travel on their own queue and may trail the delegate calls, so they are
    // polled for rather than read once.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return began == 1 && finished == 1; }, 30));
    PSNotifyCenter::shared()->cancel(t1);
    PSNotifyCenter::shared()->cancel(t2);
}

TEST(YFConnection, NoDesktopMeansNoConnection) {
    OBTemporaryDeviceRoot root;
    auto connection = YFConnection::make();
    EXPECT_FALSE(connection->registerForAssetProgressForDataclass("Book"));
    EXPECT_FALSE(connection->prioritizeAsset_forDataclass("T1", "Book and more"));
}

}  // namespace
