/*
 * Runs the operation against real download rows and the in-process side of the on-demand resources
 * service, then checks the completion, the row, what the service was sent and the transaction log.
 * The operation blocks its thread until a reply or a time-out, so it runs on a second thread while
 * the test thread pumps and plays the service's part. Most cases go through one helper that
 * finishes a start's resources to bring its reply. The last test does this by hand, with a manual
 * clock, to place the reply after the time-out.
 */
#include "vendord/installs/ApplicationWorkspaceOnDemandResourceOperation.h"

#include "platform/dispatch/OBClock.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSInstallTransactionLog.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSOnDemandResourcesService.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/installs/InstallsTestFixture.h"

#include <thread>

namespace {
class ApplicationWorkspaceOnDemandResourceOperationTest : public InstallsTestFixture {
protected:
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    // What the completion received. The count starts at 0, so a completion that is missing or
    // called twice shows up.
    struct Outcome {
        int completions = 0;
        bool success = false;
        OBValue progress;
        Ref<OBError> error;
    };
    // Passing nullopt for the bundle gives a handle without one, which leaves the operation to
    // look in the row.
    static Outcome run(int64_t downloadID, std::optional<std::string> bundleID, int64_t action) {
        auto operation = ApplicationWorkspaceOnDemandResourceOperation::initWithApplicationHandle(handle(downloadID, std::move(bundleID)).get());
        operation->setAction(action);
        operation->setDuduzovaz(PSOnDemandResourcesService::sharedService());
        Outcome outcome;
        // Atomic because the test thread polls it while the other thread sets it; outcome is plain
        // and is read only after the join.
        std::atomic<bool> done{false};
        std::thread running([&] {
            operation->runWithCompletionBlock([&](bool success, OBValue progress, Ref<OBError> error) {
                ++outcome.completions;
                outcome.success = success;
                outcome.progress = std::move(progress);
                outcome.error = std::move(error);
            });
            // Set after the run has returned, so the pump ends only once the completion has been
            // called.
            done = true;
        });
        // A start's reply comes when its resources are in: the service's side finishes them.
        std::string bundle = operation->applicationHandle()->bundleID().value_or("");
        // A non-fatal check, so that the join below is still reached: destroying a joinable thread
        // would end the process.
        EXPECT_TRUE(OBTestPump::runUntil([&] {
            // Polled because the service's download appears only when the operation has made its
            // call. Until then, and for other actions, this just waits for done.
            if (action == ApplicationWorkspaceOnDemandResourceActionStartDownload && !bundle.empty() &&
                !PSOnDemandResourcesService::downloadForBundleIdentifier(bundle).empty())
                PSOnDemandResourcesService::setFractionCompleted(bundle, 1);
            return done.load();
        }));
        running.join();
        return outcome;
    }
    static int64_t lastAction(int64_t downloadID) {
        // The -1 tells a read that did not happen from a recorded action of 0.
        int64_t answer = -1;
        DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
            answer = DownloadEntity::initWithPersistentID_inDatabase(downloadID, session->database())
                         ->valueForProperty("download_state.last_odr_action")
                         .longLongValue();
        });
        return answer;
    }
    // A store download of the bundle, with its state row.
    static void addDownload(int64_t id, const std::string& bundleID, const std::string& columns, const std::string& values) {
        // Columns and values go in as SQL text and must line up, with strings carrying their own
        // quotes, as in 'v7'.
        ASSERT_TRUE(addSoftwareDownload(id, bundleID, columns, values));
        ASSERT_TRUE(sql("INSERT INTO download_state (download_id, phase) VALUES (" + std::to_string(id) + ", 'VSDownloadPhaseDownloading')"));
    }
    // The store item is 501, as in the rows that set one. No test here passes beta as true, so a
    // beta flag seen at the service comes from the row.
    static void install(const std::string& bundleID, int64_t installType, bool beta = false) {
        ASSERT_TRUE(PSApplicationRecord::registerRecord(
            {{"BundleIdentifier", bundleID},
             {"ApplicationType", "User"},
             {std::string(PSApplicationRecordInstallTypeKey), installType},
             {std::string(PSApplicationRecordStoreValuesKey),
              OBDictionary{{std::string(PSApplicationStoreItemIdentifierKey), int64_t(501)}, {std::string(PSApplicationStoreBetaKey), beta}}}}));
    }
    // Matches by description and outcome, not by download, so it shows only that some run logged
    // the step.
    static bool transactionLogged(const std::string& description, bool success) {
        for (const auto& entry : PSInstallTransactionLog::shared()->recentEntries())
            if (entry.description == description && entry.success == success) return true;
        return false;
    }
};
}  // namespace

TEST_F(ApplicationWorkspaceOnDemandResourceOperationTest, EveryActionIsRecordedAndOnlyKnownOnesReachTheService) {
    addDownload(1, "com.example.odr", "store_item_id, store_software_version_id", "501, 9001");
    // These values lie just outside the known range of 1 to 4. runAction returns without setting
    // an error, which makes the run a success.
    for (int64_t action : {0, 5}) {
        Outcome outcome = run(1, "com.example.odr", action);
        EXPECT_EQ(outcome.completions, 1);
        EXPECT_TRUE(outcome.success) << action;
        EXPECT_EQ(lastAction(1), action);
    }
    EXPECT_TRUE(PSOnDemandResourcesService::downloadForBundleIdentifier("com.example.odr").empty()) << "no call for an unknown action";

    // No bundle identifier in the handle or the row: 116, yet the action is recorded.
    addDownload(2, "", "", "");
    // A NULL column is left out of the values read, and the handle has no bundle either, so both
    // sources fail.
    ASSERT_TRUE(sql("UPDATE download SET bundle_id = NULL WHERE pid = 2"));
    Outcome none = run(2, std::nullopt, ApplicationWorkspaceOnDemandResourceActionPause);
    EXPECT_FALSE(none.success);
    ASSERT_TRUE(none.error);
    EXPECT_EQ(none.error->code(), 116);
    // 2 is the pause: the row is written before the bundle identifier is checked.
    EXPECT_EQ(lastAction(2), 2);
}

TEST_F(ApplicationWorkspaceOnDemandResourceOperationTest, AStartPassesTheDownloadsVersionsManifestAndReason) {
    // One start per case. In the first, 777 is not 0, so it is sent with the beta flag although
    // the installed record is not beta, and an installed application that is no restore gives
    // reason 2. In the second, 0 falls back to 9001, and with no application installed the reason
    // is 0.
    struct Case {
        const char* name;
        std::string columns, values;
        // With nullopt nothing is registered, so the operation finds no installed application.
        std::optional<int64_t> installType;  // the application already on the device
        bool withManifest;
        std::string externalVersion;
        bool beta;
        int64_t reason;
    } cases[] = {
        {"a beta build passes its version and the beta flag", "beta_external_version_identifier, store_software_version_id", "777, 9001",
         1, false, "777", true, 2},
        {"a beta version of 0 falls back to the store's", "beta_external_version_identifier, store_software_version_id", "0, 9001",
         std::nullopt, true, "9001", false, 0},
        {"a restore of an app of install type 2 gives reason 1", "is_restore, store_software_version_id", "1, 9001", 2, true, "9001", false, 1},
        {"a restore of another install type gives reason 0", "is_restore, store_software_version_id", "1, 9001", 1, false, "9001", false, 0},
    };
    // The four cases use 10 to 13, clear of the 20 used further down.
    int64_t id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A bundle of its own for each case keeps the service's record of one start from being
        // read as another's.
        std::string bundle = "com.example.start" + std::to_string(id);
        addDownload(id, bundle, "store_item_id, bundle_version, variant_id, " + c.columns, "501, '2.0', 'v7', " + c.values);
        if (c.withManifest) {
            ASSERT_TRUE(sql("INSERT INTO asset (download_id, asset_type, url) VALUES (" + std::to_string(id) +
                            ", 'VSDownloadAssetTypeODRManifest', 'https://example.com/odr.plist')"));
        }
        if (c.installType) install(bundle, *c.installType);
        Outcome outcome = run(id, bundle, ApplicationWorkspaceOnDemandResourceActionStartDownload);
        EXPECT_TRUE(outcome.success);
        EXPECT_TRUE(outcome.progress.objectAs<PSOnDemandResourcesProgress>()) << "a start hands back the service's progress";
        OBDictionary sent = PSOnDemandResourcesService::downloadForBundleIdentifier(bundle);
        EXPECT_EQ(sent["StoreItemIdentifier"].stringValue(), "501");
        EXPECT_EQ(sent["ExternalVersion"].stringValue(), c.externalVersion);
        EXPECT_EQ(sent["IsBeta"].boolValue(), c.beta);
        EXPECT_EQ(sent["BundleVersion"].stringValue(), "2.0");
        EXPECT_EQ(sent["VariantIdentifier"].stringValue(), "v7");
        // A download without a manifest asset still reaches the service, with an empty URL.
        EXPECT_EQ(sent["ManifestURL"].stringValue(), c.withManifest ? "https://example.com/odr.plist" : "");
        EXPECT_EQ(sent["Reason"].longLongValue(), c.reason);
        EXPECT_EQ(lastAction(id), 4);
        ++id;
    }
    EXPECT_TRUE(transactionLogged("ODR operation completed", true));

    // Without a store item identifier: 137, no progress and no call.
    addDownload(20, "com.example.noitem", "store_software_version_id", "9001");
    // The operation fails before its service call, so the helper finds no download to finish and
    // only waits for the run to end.
    Outcome missing = run(20, "com.example.noitem", ApplicationWorkspaceOnDemandResourceActionStartDownload);
    EXPECT_FALSE(missing.success);
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->code(), 137);
    EXPECT_TRUE(missing.progress.isNull());
    EXPECT_TRUE(PSOnDemandResourcesService::downloadForBundleIdentifier("com.example.noitem").empty());
    // A new operation has action 0, and only a start blocks the installation.
    EXPECT_TRUE(ApplicationWorkspaceOnDemandResourceOperation::initWithApplicationHandle(handle(1, "x").get())->blocksAppInstallation() == false);
}

TEST_F(ApplicationWorkspaceOnDemandResourceOperationTest, PauseResumeAndCancelFollowTheServicesReply) {
    addDownload(30, "com.example.running", "store_item_id, store_software_version_id", "501, 9001");
    install("com.example.running", 1);
    // Pause, resume and cancel need a download the service knows, so this start must succeed
    // first; the steps after it all work on the same record.
    ASSERT_TRUE(run(30, "com.example.running", ApplicationWorkspaceOnDemandResourceActionStartDownload).success);

    EXPECT_TRUE(run(30, "com.example.running", ApplicationWorkspaceOnDemandResourceActionPause).success);
    EXPECT_TRUE(PSOnDemandResourcesService::downloadForBundleIdentifier("com.example.running")["Paused"].boolValue());
    EXPECT_EQ(lastAction(30), 2);
    EXPECT_TRUE(run(30, "com.example.running", ApplicationWorkspaceOnDemandResourceActionResume).success);
    EXPECT_FALSE(PSOnDemandResourcesService::downloadForBundleIdentifier("com.example.running")["Paused"].boolValue());
    EXPECT_TRUE(run(30, "com.example.running", ApplicationWorkspaceOnDemandResourceActionCancel).success);
    EXPECT_TRUE(PSOnDemandResourcesService::downloadForBundleIdentifier("com.example.running")["Cancelled"].boolValue());
    // The cancel's reply block logs this step; pause and resume log none.
    EXPECT_TRUE(transactionLogged("ODR operation cancelled", true));

    // An application the service has no download of: its error is the action's.
    addDownload(31, "com.example.unknown", "", "");
    Outcome paused = run(31, "com.example.unknown", ApplicationWorkspaceOnDemandResourceActionPause);
    EXPECT_EQ(paused.completions, 1);
    EXPECT_FALSE(paused.success);
    ASSERT_TRUE(paused.error);
    // The domain shows that the error came through from the service's reply and was not made by
    // the operation itself.
    EXPECT_EQ(paused.error->domain(), PSOnDemandResourcesErrorDomain);
    Outcome cancelled = run(31, "com.example.unknown", ApplicationWorkspaceOnDemandResourceActionCancel);
    EXPECT_FALSE(cancelled.success);
    // The step is logged for a failed cancel too, with success false because the reply carried an
    // error.
    EXPECT_TRUE(transactionLogged("ODR operation cancelled", false));
}

TEST_F(ApplicationWorkspaceOnDemandResourceOperationTest, AStartWithoutAReplyInTimeSucceedsAndItsLateReplyIsStillReported) {
    // The reply's time-out now passes only when the test advances the clock.
    OBManualClockScope clock;
    addDownload(40, "com.example.late", "store_item_id, store_software_version_id", "501, 9001");
    // Built here without the run helper, which would finish the resources and bring the reply
    // before the time-out.
    auto operation = ApplicationWorkspaceOnDemandResourceOperation::initWithApplicationHandle(handle(40, "com.example.late").get());
    operation->setAction(ApplicationWorkspaceOnDemandResourceActionStartDownload);
    operation->setDuduzovaz(PSOnDemandResourcesService::sharedService());
    std::atomic<bool> done{false};
    bool success = false;
    OBValue progress;
    std::thread running([&] {
        operation->runWithCompletionBlock([&](bool ok, OBValue p, Ref<OBError>) {
            success = ok;
            progress = std::move(p);
        });
        done = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([] { return !PSOnDemandResourcesService::downloadForBundleIdentifier("com.example.late").empty(); }));
    // Gives the other thread real time to get from the service call to its wait. If the clock
    // moved first, the deadline would be counted from the later time: 4 + 5 = 9, which the 6
    // seconds advanced in all would not reach.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // 5 - 1 = 4 seconds, still short of the deadline.
    OBClock::shared().advance(ApplicationWorkspaceOnDemandResourceOperation::replyTimeout - 1);
    // Real time for a wait that ended too early to show itself in done.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done) << "still waiting within the time-out";
    // 4 + 2 = 6 seconds, past the deadline of 5.
    OBClock::shared().advance(2);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
    running.join();
    EXPECT_TRUE(success);
    EXPECT_TRUE(progress.objectAs<PSOnDemandResourcesProgress>()) << "the progress is handed on";

    // Counted beforehand because the log is shared and may already hold such entries; the late
    // reply must add exactly one.
    size_t completed = 0;
    for (const auto& entry : PSInstallTransactionLog::shared()->recentEntries()) completed += entry.description == "ODR operation completed";
    // Finishing the resources brings the reply now, after the operation has already completed.
    ASSERT_TRUE(PSOnDemandResourcesService::setFractionCompleted("com.example.late", 1));
    EXPECT_TRUE(OBTestPump::runUntil([&] {
        size_t now = 0;
        for (const auto& entry : PSInstallTransactionLog::shared()->recentEntries()) now += entry.description == "ODR operation completed";
        return now == completed + 1;
    })) << "the late reply still logs its step";
}
