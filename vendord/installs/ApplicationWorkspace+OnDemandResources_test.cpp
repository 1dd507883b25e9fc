/*
 * Drives the workspace's on-demand resource calls through the fixture and checks queue
 * replacement, the release of waiters, and the progress shown on the placeholder. Tests that look
 * at queued operations call hold() first and release() afterwards; the others use drain() or
 * eventually() to let the queues catch up before they check. The long test moves a manual clock
 * and sets the service's fraction by hand, so neither a timeout nor a download takes real time.
 */
#include "vendord/installs/ApplicationWorkspace.h"

#include "platform/dispatch/OBClock.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSInstallProgress.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSOnDemandResourcesService.h"
#include "vendord/installs/ApplicationWorkspaceOnDemandResourceOperation.h"
#include "vendord/installs/InstallsTestFixture.h"

#include <thread>

namespace {
class ApplicationWorkspaceOnDemandResourcesTest : public InstallsTestFixture {
protected:
    // Notifications stay within the test process.
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    static bool eventually(const std::function<bool()>& condition) {
        return OBTestPump::runUntil(condition);
    }
    static Ref<PSInstallProgress> placeholderProgress(const std::string& bundleID) {
        return PSInstallProgress::progressForApplication_withPhase(bundleID, 0);
    }
};
}  // namespace

TEST_F(ApplicationWorkspaceOnDemandResourcesTest, ANewerActionReplacesTheQueuedOnesOfItsDownload) {
    auto ws = workspace();
    hold();
    ws->downloadOnDemandResourceForApplicationHandle(handle(1, "com.example.one").get());
    ws->installPlaceholderForApplicationHandle(handle(1, "com.example.one").get());
    ws->pauseOnDemandResourceDownloadsForApplicationHandle(handle(2, "com.example.two").get());
    ws->pauseOnDemandResourceDownloadsForApplicationHandle(handle(1, "com.example.one").get());
    // The start of download 1 is gone, replaced by its pause, which joins at the end. The
    // placeholder install of download 1 stays because its class differs, and the pause of download
    // 2 because its download does.
    EXPECT_EQ(ws->queuedOperations(), (std::vector<std::pair<std::string, int64_t>>{{"ApplicationWorkspaceInstallPlaceholderOperation", 1},
                                                                                     {"ApplicationWorkspaceOnDemandResourceOperation", 2},
                                                                                     {"ApplicationWorkspaceOnDemandResourceOperation", 1}}));
    // Queuing an action is enough to fetch the service; none of the operations has to run first.
    EXPECT_TRUE(ws->hasOnDemandResourcesConnection());
    release();
}

TEST_F(ApplicationWorkspaceOnDemandResourcesTest, WaitersRunOnceWhenNoOnDemandDownloadRuns) {
    auto ws = workspace();
    std::atomic<int> idle{0};
    std::thread::id ranOn;
    // Nothing was started for download 5, so the block is dispatched at once instead of being
    // stored.
    ws->waitForOnDemandResourceDownloadsForApplicationHandle_completionBlock(handle(5, "com.example.five").get(), [&] {
        ranOn = std::this_thread::get_id();
        ++idle;
    });
    drain();
    EXPECT_EQ(idle, 1);
    EXPECT_NE(ranOn, std::this_thread::get_id()) << "never inside the call: on the workspace's callback queue";

    // A wait while a download runs: the block runs after the completed report, once; a second report is logged.
    std::atomic<int> waited{0};
    ws->onDemandResourceDownloadsStartedForApplicationHandle(handle(6, "com.example.six").get());
    // The repeat adds nothing to the set of running downloads, so one completed report is enough
    // to end it.
    ws->onDemandResourceDownloadsStartedForApplicationHandle(handle(6, "com.example.six").get());
    EXPECT_TRUE(log.contains("ODR downloads already started for"));
    ws->waitForOnDemandResourceDownloadsForApplicationHandle_completionBlock(handle(6, "com.example.six").get(), [&] { ++waited; });
    EXPECT_TRUE(log.contains("Waiting for pending ODR downloads for"));
    drain();
    // The queues are empty, but only an end report releases this waiter.
    EXPECT_EQ(waited, 0);
    ws->onDemandResourceDownloadsCompletedForApplicationHandle_withError(handle(6, "com.example.six").get(), nullptr);
    drain();
    EXPECT_EQ(waited, 1);
    // The completed report already removed download 6 and its waiter, so this one finds neither
    // and is only logged.
    ws->onDemandResourceDownloadsCancelledForApplicationHandle_withError(handle(6, "com.example.six").get(), nullptr);
    drain();
    EXPECT_EQ(waited, 1);
    EXPECT_TRUE(log.contains("ODR download cancelled unexpectedly"));
}

TEST_F(ApplicationWorkspaceOnDemandResourcesTest, TheirProgressIsFoldedIntoThePlaceholdersAndItsEndReleasesTheConnection) {
    OBManualClockScope clock;
    auto ws = workspace();
    // The store identifiers are needed: a start without a store item fails at once, as the last
    // test shows.
    ASSERT_TRUE(addSoftwareDownload(20, "com.example.odr", "store_item_id, store_software_version_id", "501, 9001"));
    ASSERT_TRUE(sql("INSERT INTO download_state (download_id, phase) VALUES (20, 'VSDownloadPhaseDownloading')"));
    Ref<ApplicationHandle> app = handle(20, "com.example.odr");
    ws->installPlaceholderForApplicationHandle(app.get());
    // The workspace remembers 30 of 100 and adds it to the on-demand units further down.
    ws->_updatePlaceholderWithApplicationHandle_completedUnitCount_totalUnitCount(app.get(), 30, 100);
    ws->downloadOnDemandResourceForApplicationHandle(app.get());
    // The start waits for the service's reply, which comes when the resources are in; the placeholder
    // install waits behind the start meanwhile.
    ASSERT_TRUE(eventually([] { return !PSOnDemandResourcesService::downloadForBundleIdentifier("com.example.odr").empty(); }));
    bool installWaited = false;
    ws->waitForInstallOfDownloadIdentifier_completionBlock(20, [&] { installWaited = true; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Moves the manual clock past the reply timeout, which ends the start's wait without the test
    // sitting through it.
    OBClock::shared().advance(ApplicationWorkspaceOnDemandResourceOperation::replyTimeout + 1);
    ASSERT_TRUE(eventually([&] { return installWaited; }));

    ASSERT_TRUE(PSOnDemandResourcesService::setFractionCompleted("com.example.odr", 0.25));
    ASSERT_TRUE(eventually([&] {
        auto progress = placeholderProgress("com.example.odr");
        // 0.25 of 1,000,000 is 250,000, plus the 30 reported earlier; the total is 1,000,000 plus
        // 100.
        return progress && progress->completedUnitCount() == 250'030 && progress->totalUnitCount() == 1'000'100;
    }));
    // Later download progress keeps the on-demand part.
    ws->_updatePlaceholderWithApplicationHandle_completedUnitCount_totalUnitCount(app.get(), 60, 100);
    // The stored on-demand progress is added again: 250,000 plus 60.
    ASSERT_TRUE(eventually([&] { return placeholderProgress("com.example.odr")->completedUnitCount() == 250'060; }));

    // Finished: the entry goes with the connection, and the start's reply says the downloads completed.
    bool resourcesIn = false;
    // Registered before the fraction reaches 1, so the block has a running download to wait for.
    ws->waitForOnDemandResourceDownloadsForApplicationHandle_completionBlock(app.get(), [&] { resourcesIn = true; });
    ASSERT_TRUE(PSOnDemandResourcesService::setFractionCompleted("com.example.odr", 1));
    ASSERT_TRUE(eventually([&] { return resourcesIn && !ws->hasOnDemandResourcesConnection(); }));
    ws->_updatePlaceholderWithApplicationHandle_completedUnitCount_totalUnitCount(app.get(), 70, 100);
    // With the on-demand entry gone, 70 of 100 passes through unchanged and the total falls back
    // from 1,000,100 to 100.
    ASSERT_TRUE(eventually([&] { return placeholderProgress("com.example.odr")->totalUnitCount() == 100; }));
    // The next action opens a new connection; a pause is what makes the pipeline resume them later.
    EXPECT_FALSE(ws->shouldResumeOnDemandResourceDownloadsForApplicationHandle(app.get()));
    ws->pauseOnDemandResourceDownloadsForApplicationHandle(app.get());
    // True before drain(), because the service is fetched while the pause is being queued.
    EXPECT_TRUE(ws->hasOnDemandResourcesConnection());
    // The pause has to run before the database shows it as the last action.
    drain();
    EXPECT_TRUE(ws->shouldResumeOnDemandResourceDownloadsForApplicationHandle(app.get()));
}

TEST_F(ApplicationWorkspaceOnDemandResourcesTest, AQueuedStartHoldsWaitersUntilItRanAndAFailedOneReleasesThem) {
    auto ws = workspace();
    ASSERT_TRUE(addSoftwareDownload(30, "com.example.noitem"));  // no store item: the start fails at once
    hold();
    ws->downloadOnDemandResourceForApplicationHandle(handle(30, "com.example.noitem").get());
    std::atomic<int> waited{0};
    // No download was reported as started; the queued start alone makes this block wait.
    ws->waitForOnDemandResourceDownloadsForApplicationHandle_completionBlock(handle(30, "com.example.noitem").get(), [&] { ++waited; });
    // Leaves a block that was dispatched too early time to run and be noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(waited, 0) << "the queued start counts as running";
    release();
    drain();
    // No end report comes for the failed start. The check made after each operation finds neither
    // a queued start nor a running download and releases the waiter.
    EXPECT_EQ(waited, 1);
    EXPECT_TRUE(log.contains("Skipping ODR, required parameters missing for"));
}
