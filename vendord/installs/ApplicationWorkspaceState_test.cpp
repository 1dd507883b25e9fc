#include "vendord/installs/ApplicationWorkspaceState.h"

#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "vendord/downloads/controller/DownloadController.h"
#include "vendord/installs/InstallsTestFixture.h"

namespace {
class ApplicationWorkspaceStateTest : public InstallsTestFixture {
protected:
    // The download controller is in this program, and its start replays the owed steps, as at the daemon's
    // launch. Started otherwise on the first row a test writes, its replay would take that row before the test's.
    void SetUp() override {
        InstallsTestFixture::SetUp();
        DownloadController::controller();
        settleDatabase();
    }
    // bundle -> "phase retries time", read back from the table.
    std::map<std::string, std::string> rows() {
        std::map<std::string, std::string> answer;
        DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
            ApplicationWorkspaceState::queryWithDatabase_predicate(session->database(), nullptr)
                ->enumeratePersistentIDsAndProperties_usingBlock({"bundle_id", "expected_phase", "retry_count", "time_updated"},
                                                                 [&](int64_t, const OBArray& v, bool*) {
                                                                     answer[v[0].stringValue()] = v[1].stringValue() + " " + std::to_string(v[2].longLongValue()) +
                                                                                                  " " + std::to_string(v[3].longLongValue());
                                                                 });
        });
        return answer;
    }
    static bool addRow(const std::string& bundle, int64_t download, const std::string& phase, int retries, int64_t time) {
        return sql("INSERT INTO application_workspace_state (bundle_id, download_id, expected_phase, retry_count, time_updated) VALUES ('" +
                   bundle + "', " + std::to_string(download) + ", '" + phase + "', " + std::to_string(retries) + ", " + std::to_string(time) + ")");
    }
    // The replay runs on the database's queue; a write behind it waits for it.
    static void settleDatabase() {
        DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([](DownloadsTransaction*) { return true; });
    }
};
}  // namespace

TEST_F(ApplicationWorkspaceStateTest, RecordsAreWrittenOncePerPlainBundleAndCompletedByTheirPhase) {
    OBManualClockScope clock(1000.7);
    EXPECT_TRUE(ApplicationWorkspaceState::incompleteNotificationForInstallingDownload_bundleIdentifier(5, "com.example.a"));
    EXPECT_TRUE(ApplicationWorkspaceState::incompleteNotificationForFailedDownload_bundleIdentifier(6, "com.example.b"));
    EXPECT_FALSE(ApplicationWorkspaceState::incompleteNotificationForInstallingDownload_bundleIdentifier(7, ""));
    EXPECT_FALSE(ApplicationWorkspaceState::incompleteNotificationForInstallingDownload_bundleIdentifier(7, "../x"));
    EXPECT_EQ(rows(), (std::map<std::string, std::string>{{"com.example.a", "VSDownloadPhaseInstalling 1 1000"},
                                                          {"com.example.b", "VSDownloadPhaseFailed 1 1000"}}));
    // The step owed last replaces the earlier one; a completion of another phase leaves it.
    EXPECT_TRUE(ApplicationWorkspaceState::incompleteNotificationForCanceledDownload_bundleIdentifier(5, "com.example.a"));
    EXPECT_FALSE(ApplicationWorkspaceState::completeNotificationForInstallingBundleIdentifier("com.example.a"));
    EXPECT_TRUE(ApplicationWorkspaceState::completeNotificationForCanceledBundleIdentifier("com.example.a"));
    EXPECT_EQ(rows(), (std::map<std::string, std::string>{{"com.example.b", "VSDownloadPhaseFailed 1 1000"}}));

    auto defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
    defaults->setBool(true, "ShouldUseGallimartd");
    EXPECT_FALSE(ApplicationWorkspaceState::incompleteNotificationForInstallingDownload_bundleIdentifier(8, "com.example.c"));
    EXPECT_FALSE(ApplicationWorkspaceState::completeNotificationForFailedBundleIdentifier("com.example.b"));
    EXPECT_TRUE(log.contains("Ignoring incomplete notification for 8 because gallimartd is enabled"));
    EXPECT_EQ(rows().size(), 1u);
    defaults->setBool(false, "ShouldUseGallimartd");
}

TEST_F(ApplicationWorkspaceStateTest, TheReplayQueuesEachOwedStepOnceOldestFirst) {
    OBManualClockScope clock(5000);
    ASSERT_TRUE(addRow("com.example.install", 11, "VSDownloadPhaseInstalling", 1, 4990));
    ASSERT_TRUE(addRow("com.example.used", 12, "VSDownloadPhaseFailed", 2, 4980));
    ASSERT_TRUE(addRow("com.example.cancel", 13, "VSDownloadPhaseCanceled", 0, 4995));
    ASSERT_TRUE(addRow("com.example.now", 14, "VSDownloadPhaseInstalling", 1, 5000));
    ASSERT_TRUE(addRow("com.example.odd", 15, "VSDownloadPhasePaused", 1, 4999));
    ASSERT_TRUE(addRow("", 16, "VSDownloadPhaseFailed", 1, 4000));
    hold();
    workspace()->replayIncompleteOperations();
    settleDatabase();
    EXPECT_EQ(workspace()->queuedOperations(),
              (std::vector<std::pair<std::string, int64_t>>{{"ApplicationWorkspaceUninstallOperation", 13},
                                                            {"ApplicationWorkspaceInstallPlaceholderOperation", 11}}));
    release();
    drain();
    auto after = rows();
    EXPECT_EQ(after.count("com.example.used"), 0u);
    EXPECT_EQ(after["com.example.now"], "VSDownloadPhaseInstalling 1 5000");
    EXPECT_EQ(after["com.example.odd"], "VSDownloadPhasePaused 2 5000");
    EXPECT_EQ(after[""], "VSDownloadPhaseFailed 1 4000");
    EXPECT_TRUE(log.contains("Cannot retry incomplete operation again: [VSDownloadPhaseFailed] [com.example.used] [12]"));
    EXPECT_TRUE(log.contains("[ApplicationWorkspace]:Unexpected incomplete operation type: [VSDownloadPhasePaused] [com.example.odd] [15]"));
    // Both steps were carried out (no placeholder to remove; the placeholder installed): their records are complete.
    EXPECT_EQ(after.count("com.example.cancel"), 0u);
    EXPECT_EQ(after.count("com.example.install"), 0u);
    EXPECT_TRUE(PSApplicationProxy::applicationProxyForIdentifier_placeholder("com.example.install", true));
}
