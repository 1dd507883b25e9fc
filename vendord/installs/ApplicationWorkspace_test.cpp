/*
 * Drives one ApplicationWorkspace through its public calls and checks the operation queue, the
 * install waiters, the log and the application records that result. Tests that look at queue order
 * hold the queue, add work, read the queue back, then release and drain it; the others let
 * operations run and wait for their effects. Operations and waiters may run on threads other than
 * the test's, so counters shared with them are atomic and results are polled for or read after a
 * drain. Download identifiers differ from case to case, so work left by one cannot be mistaken for
 * another's.
 */
#include "vendord/installs/ApplicationWorkspace.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSInstallProgress.h"
#include "platform/system/PSMultiUserManager.h"
#include "platform/system/PSContainerManager.h"
#include "platform/system/PSSetterling.h"
#include "vendord/downloads/controller/DownloadController.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/downloads/database/ApplicationWorkspaceChange.h"
#include "vendord/installs/ApplicationWorkspaceInstallPlaceholderOperation.h"
#include "vendord/installs/ApplicationWorkspaceState.h"
#include "vendord/installs/InstallsTestFixture.h"

#include <thread>

namespace {
using Queue = std::vector<std::pair<std::string, int64_t>>;

// Builds the bundle name from the identifier, so progress(2, 1, 10) speaks for download 2,
// com.example.p2, with 1 of 10 done. That name differs from the one a case gives its placeholder,
// so where the two meet it is the download identifier that ties them together.
Ref<ApplicationDownloadProgress> progress(int64_t downloadID, int64_t done, int64_t total) {
    return ApplicationDownloadProgress::make(InstallsTestFixture::handle(downloadID, "com.example.p" + std::to_string(downloadID)).get(), done, total);
}

// An operation that never calls its completion, or calls it twice.
class MisbehavingOperation : public ApplicationWorkspaceOperation {
public:
    static Ref<MisbehavingOperation> make(int64_t downloadID, int completions) {
        // A function-local static runs its initializer once, even with several threads calling, so
        // the class is registered before the first instance exists and is not registered again by
        // later calls.
        static bool registered = [] {
            OBRegistry::shared().def<MisbehavingOperation, ApplicationWorkspaceOperation>("MisbehavingOperation");
            return true;
        }();
        (void)registered;
        return adopt(new MisbehavingOperation(downloadID, completions));
    }
    void runWithCompletionBlock(CompletionBlock completion) override {
        // Counted before the completion is called, so a test that sees runs == 1 knows the
        // operation has started, not that it has ended. With completions at 0 the loop below does
        // nothing and the queue is left waiting.
        ++runs;
        for (int i = 0; i < _completions; ++i) completion(true, OBValue(), nullptr);
    }
    bool blocksAppInstallation() const override { return true; }
    // Written where the operation runs and read by the test's polling loop, hence atomic.
    std::atomic<int> runs{0};

private:
    MisbehavingOperation(int64_t downloadID, int completions)
        : ApplicationWorkspaceOperation(InstallsTestFixture::handle(downloadID, "com.example.stuck").get()), _completions(completions) {}
    int _completions;
};

// Polls without touching the clock (the time-out test moves it by hand).
bool eventually(const std::function<bool()>& condition) {
    // Gives up after 1000 sleeps of 5 ms, about five seconds of real time. The condition is asked
    // once more after the loop, so one that comes true during the last sleep still counts; it must
    // therefore bear being called repeatedly.
    for (int i = 0; i < 1000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
}

class ApplicationWorkspaceTest : public InstallsTestFixture {};
}  // namespace

TEST_F(ApplicationWorkspaceTest, UrgentOperationsGoToTheFrontAndProgressIsCoalesced) {
    auto ws = workspace();
    struct Case {
        const char* name;
        std::function<void()> queue;
        // Class name and download identifier of the operations still waiting, head of the queue
        // first.
        Queue expected;
    } cases[] = {
        {"a finish drops what its download had queued",
         [&] {
             // The finish makes the placeholder and the progress of download 1 pointless, so three
             // calls leave a single entry.
             ws->installPlaceholderForApplicationHandle(handle(1, "com.example.one").get());
             ws->updatePlaceholderWithApplicationProgress(progress(1, 5, 10).get());
             ws->finishInstallOfApplicationHandle(handle(1, "com.example.one").get());
         },
         {{"ApplicationWorkspaceFinishOperation", 1}}},
        {"only the last progress of a download waits",
         [&] {
             // The second report replaces the first instead of joining it: two calls, one entry.
             // The expected pair carries no byte counts, so this checks the number of entries and
             // not which report survived.
             ws->updatePlaceholderWithApplicationProgress(progress(2, 1, 10).get());
             ws->updatePlaceholderWithApplicationProgress(progress(2, 2, 10).get());
         },
         {{"ApplicationWorkspaceProgressOperation", 2}}},
        {"progress of a download with nothing queued goes behind the progress at the head",
         [&] {
             // Progress 3 passes the waiting placeholder of 9 and takes the head. Progress 4 and 5
             // then line up behind the progress already there, giving 3, 4, 5, 9; plain insertion
             // at the front would give 5, 4, 3, 9.
             ws->installPlaceholderForApplicationHandle(handle(9, "com.example.nine").get());
             ws->updatePlaceholderWithApplicationProgress(progress(3, 1, 10).get());
             ws->updatePlaceholderWithApplicationProgress(progress(4, 1, 10).get());
             ws->updatePlaceholderWithApplicationProgress(progress(5, 1, 10).get());
         },
         {{"ApplicationWorkspaceProgressOperation", 3},
          {"ApplicationWorkspaceProgressOperation", 4},
          {"ApplicationWorkspaceProgressOperation", 5},
          {"ApplicationWorkspaceInstallPlaceholderOperation", 9}}},
        {"progress never overtakes its download's operations",
         [&] {
             // Download 6 already has a placeholder waiting, so its progress goes directly behind
             // that one: ahead of the unrelated operation of 7, but not at the head, where it
             // would report on a placeholder not yet installed.
             ws->installPlaceholderForApplicationHandle(handle(6, "com.example.six").get());
             ws->resetProgressForApplicationHandle(handle(7, "com.example.seven").get());
             ws->updatePlaceholderWithApplicationProgress(progress(6, 1, 10).get());
         },
         {{"ApplicationWorkspaceInstallPlaceholderOperation", 6},
          {"ApplicationWorkspaceProgressOperation", 6},
          {"ApplicationWorkspaceClearProgressOperation", 7}}},
        {"a later urgent class goes first; one class keeps its order",
         [&] {
             // Finish 11 passes placeholder 10, finish 12 stops behind 11 because both are of one
             // class, and failure 13 passes them all. The result is 13, 11, 12, 10.
             ws->installPlaceholderForApplicationHandle(handle(10, "com.example.ten").get());
             ws->finishInstallOfApplicationHandle(handle(11, "com.example.eleven").get());
             ws->finishInstallOfApplicationHandle(handle(12, "com.example.twelve").get());
             ws->markFailedPlaceholderForApplicationHandle(handle(13, "com.example.thirteen").get());
         },
         {{"ApplicationWorkspaceFailedPlaceholderOperation", 13},
          {"ApplicationWorkspaceFinishOperation", 11},
          {"ApplicationWorkspaceFinishOperation", 12},
          {"ApplicationWorkspaceInstallPlaceholderOperation", 10}}},
        {"changes become their calls in order",
         [&] {
             // Seven changes end as five entries. The failure of download 20 drops the placeholder
             // work queued for it before, while its later pause stays. The cancel of 22 leaves two
             // entries, an uninstall at the head and a resource operation at the end. The value 9
             // matches no expected entry, so an unknown change type must pass without adding one.
             std::vector<Ref<ApplicationWorkspaceChange>> changes;
             for (auto type : {ApplicationWorkspaceChangeTypeAddPlaceholder, ApplicationWorkspaceChangeTypeUpdatePlaceholder,
                               ApplicationWorkspaceChangeTypeFailed, ApplicationWorkspaceChangeTypePaused, ApplicationWorkspaceChangeType(9)})
                 changes.push_back(ApplicationWorkspaceChange::initWithChangeType_applicationHandle(type, handle(20, "com.example.twenty")));
             changes.push_back(ApplicationWorkspaceChange::initWithChangeType_applicationHandle(ApplicationWorkspaceChangeTypeAddPlaceholder,
                                                                                               handle(21, "com.example.other")));
             changes.push_back(ApplicationWorkspaceChange::initWithChangeType_applicationHandle(ApplicationWorkspaceChangeTypeCanceled,
                                                                                               handle(22, "com.example.gone")));
             ws->applyWorkspaceChanges(changes);
         },
         {{"ApplicationWorkspaceUninstallOperation", 22},
          {"ApplicationWorkspaceFailedPlaceholderOperation", 20},
          {"ApplicationWorkspaceOnDemandResourceOperation", 20},  // the pause of the failed download, once
          {"ApplicationWorkspaceInstallPlaceholderOperation", 21},
          {"ApplicationWorkspaceOnDemandResourceOperation", 22}}},  // the cancel
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The queue must be held before work is added; otherwise operations could start and leave
        // the queue before it is read.
        hold();
        c.queue();
        EXPECT_EQ(ws->queuedOperations(), c.expected);
        release();
        // The cases share one workspace, so the queue has to be empty again before the next one
        // starts, or its leftovers would show up in the next expected list.
        drain();
        EXPECT_TRUE(ws->queuedOperations().empty());
    }
}

TEST_F(ApplicationWorkspaceTest, WaitersRunOnceAfterThePendingInstallsOfTheirDownload) {
    auto ws = workspace();
    std::atomic<int> waited{0};
    std::thread::id caller = std::this_thread::get_id(), ranOn;
    // Nothing pending: later, on the callback queue.
    ws->waitForInstallOfDownloadIdentifier_completionBlock(40, [&] {
        // Stored before the counter goes up: the test reads ranOn only after it has seen waited ==
        // 1, and the atomic increment makes the earlier write visible to it.
        ranOn = std::this_thread::get_id();
        ++waited;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return waited == 1; }));
    // A waiter with nothing to wait for still must not run inside the caller's own call, so
    // callers need not be ready for re-entry.
    EXPECT_NE(ranOn, caller);

    hold();
    ws->installPlaceholderForApplicationHandle(handle(41, "com.example.wait").get());
    // Two things now stand in the way of a waiter on 41: the queued placeholder and an
    // installation the workspace does not run itself. The drain ends the first only, so the
    // counter stays at the 1 left by the earlier waiter.
    ws->beginExternalInstallationForDownloadIdentifier(41);
    ws->waitForInstallOfDownloadIdentifier_completionBlock(41, [&] { ++waited; });
    release();
    drain();
    EXPECT_EQ(waited, 1) << "the outside installation is still under way";
    // Ends the last pending install of 41, which lets the waiter go; the count of 2 after the
    // drain also shows that it ran once and not once per install.
    ws->endExternalInstallationForDownloadIdentifier(41);
    drain();
    EXPECT_EQ(waited, 2);

    // Download 42 was never begun. An end without a begin has to leave a log line and do no more.
    ws->endExternalInstallationForDownloadIdentifier(42);
    drain();
    EXPECT_TRUE(log.contains("Decrementing pending installs for 42 but none found"));
}

TEST_F(ApplicationWorkspaceTest, AnOperationCompletesOnceAndOneThatNeverDoesIsEndedAfterItsTimeOut) {
    // Declared before the workspace, so it is destroyed after the local reference to it and the
    // manual clock stays in force for the whole test.
    OBManualClockScope clock;
    auto ws = workspace();
    // The order matters: twice runs first and its extra completion must not disturb its
    // successors, stuck then holds up the queue, and after can run only once stuck has been ended
    // for it.
    Ref<MisbehavingOperation> twice = MisbehavingOperation::make(50, 2);
    Ref<MisbehavingOperation> stuck = MisbehavingOperation::make(51, 0);
    Ref<MisbehavingOperation> after = MisbehavingOperation::make(52, 1);
    std::atomic<bool> waited{false};
    ws->appendOperation(twice);
    ws->appendOperation(stuck);
    ws->appendOperation(after);
    ws->waitForInstallOfDownloadIdentifier_completionBlock(51, [&] { waited = true; });
    // The clock may move only once stuck has started, so that the time advanced below is spent by
    // this operation.
    ASSERT_TRUE(eventually([&] { return stuck->runs == 1; }));
    // With the 120 seconds named in the log, the clock now stands at 119 and nothing may happen.
    // The short real sleep gives a premature time-out the chance to show itself, and the later
    // advance of 2 reaches 121.
    OBClock::shared().advance(ApplicationWorkspace::operationTimeout - 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(after->runs, 0);
    OBClock::shared().advance(2);
    // Ending the stuck operation must do two things: let the queue go on to its next operation and
    // release the waiter on 51, even though the install counts as failed.
    ASSERT_TRUE(eventually([&] { return after->runs == 1 && waited; }));
    EXPECT_EQ(twice->runs, 1);
    EXPECT_TRUE(log.contains("did not complete within 120 seconds; ended as failed"));
}

TEST_F(ApplicationWorkspaceTest, QueriesAnswerForInstalledPlaceholderAndRemovedApplications) {
    auto ws = workspace();
    EXPECT_FALSE(ws->isInstalledApp(""));
    EXPECT_FALSE(ws->isInstalledApp("com.example.none"));
    ASSERT_TRUE(addSoftwareDownload(60, "com.example.shown"));
    ws->installPlaceholderForApplicationHandle(handle(60, "com.example.shown").get());
    drain();
    // Only a placeholder has been put in place, and that is already enough to count as installed.
    EXPECT_TRUE(ws->isInstalledApp("com.example.shown"));
    // Marks the record itself, which flips both answers: the application stops being installed and
    // becomes a removed system application, though its record still exists.
    ASSERT_TRUE(PSApplicationRecord::updateRecord("com.example.shown", [](OBDictionary& r) {
        r.set("IsRemovedSystemApp", true);
        return true;
    }));
    EXPECT_FALSE(ws->isInstalledApp("com.example.shown"));
    EXPECT_TRUE(ws->isRemovedSystemApp("com.example.shown"));
    EXPECT_FALSE(ws->isRemovedSystemApp(""));
    EXPECT_FALSE(ws->restoreRemovedSystemApp(""));
    EXPECT_TRUE(ws->shouldModifyQuota("VSDownloadKindEBook"));
    EXPECT_TRUE(ws->shouldModifyQuota("VSDownloadKindDocument"));
    EXPECT_FALSE(ws->shouldModifyQuota("VSDownloadKindSoftwareApplication"));
    EXPECT_FALSE(ws->shouldModifyQuota("VSDownloadKindMusic"));
}

TEST_F(ApplicationWorkspaceTest, AUserSwitchCancelsDownloadingAppsAndWaitsForPendingInstalls) {
    PSMultiUserManager::sharedManager()->setSharedDevice(true);
    auto ws = workspace();
    ASSERT_TRUE(addSoftwareDownload(70, "com.example.switch", "is_from_store", "1"));
    // The phase has to be in the database before the switch, since the switch reports it in its
    // log line when it cancels the download.
    ASSERT_TRUE(sql("INSERT INTO download_state (download_id, phase) VALUES (70, 'VSDownloadPhaseDownloading')"));
    ws->installPlaceholderForApplicationHandle(handle(70, "com.example.switch").get());
    drain();
    ASSERT_TRUE(PSApplicationProxy::applicationProxyForIdentifier_placeholder("com.example.switch", true));
    // Download 71 has no application here; it exists only as a pending outside installation that
    // the switch has to wait for.
    ws->beginExternalInstallationForDownloadIdentifier(71);
    // Ends the installation from a second thread because willSwitchUser is expected to block this
    // one. The 100 ms let the switch normally find 71 still pending. Nothing between here and join
    // may return early: destroying a joinable std::thread terminates the process.
    std::thread ender([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ws->endExternalInstallationForDownloadIdentifier(71);
    });
    ws->willSwitchUser();
    ender.join();
    // The placeholder of 70 was there before the switch, so its absence comes from the cancel. The
    // one successful install in the log is then 71.
    EXPECT_FALSE(PSApplicationProxy::applicationProxyForIdentifier_placeholder("com.example.switch", true));
    EXPECT_TRUE(log.contains("Successfully canceled downloadID: 70 bundleID: com.example.switch phase: VSDownloadPhaseDownloading"));
    EXPECT_TRUE(log.contains("Switch complete with 1 install(s) successful"));
    PSMultiUserManager::sharedManager()->setSharedDevice(false);
}

TEST_F(ApplicationWorkspaceTest, AnApplicationWhoseDataTheInstallerKeepsAsideIsNotRescuedWhenPrioritised) {
    // A fresh set of seams starts with an empty call record, which the counts further down rely
    // on.
    DownloadsServiceSeams::setShared(DownloadsServiceSeams::make());
    const std::string old = "/var/mobile/Containers/Data/Application/OLD";
    root.makeFolder(old + "/Documents");
    // Registers the old container as data kept aside for com.example.kept. The queries below must
    // find it by bundle identifier and answer false for another name and for an empty one.
    ASSERT_TRUE(PSSetterling::SetterlingRegisterSafeHarborForContainerType(old, "com.example.kept", PSContainerClassApplicationData, {}));
    EXPECT_TRUE(ApplicationWorkspace::keepSafeHarborDataForBundleID("com.example.kept"));
    EXPECT_FALSE(ApplicationWorkspace::keepSafeHarborDataForBundleID("com.example.other"));
    EXPECT_FALSE(ApplicationWorkspace::keepSafeHarborDataForBundleID(""));

    // The download controller asks by name, as it stands below the workspace.
    auto prioritise = [](const char* bundle) {
        DownloadController* controller = DownloadController::controller();
        OBDictionary record;
        record.set("BundleIdentifier", OBValue(std::string(bundle)));
        OBArray proxies;
        proxies.push_back(OBValue(PSApplicationProxy::makeWithRecord(std::move(record))));
        controller->applicationInstallsDidPrioritize(proxies);
        // Called for its side effect: the controller handles the request on its own queue, and
        // asking that queue for an answer makes sure the request was dealt with before the calls
        // are counted.
        controller->rescuingBundleIdentifiersForTesting();  // the controller's queue took it
        // The count runs on over calls of this lambda: 0 after the kept application, then 1 after
        // the other. Swapping the two checks would break the first expectation.
        return DownloadsServiceSeams::shared()->callsNamed("-[RescueAbandonedPlaceholderOperation initWithBundleIdentifier:]").size();
    };
    EXPECT_EQ(prioritise("com.example.kept"), 0u) << "its install takes the kept data back: nothing to rescue";
    EXPECT_TRUE(log.contains("Cannot rescue application with bundle identifier: com.example.kept"));
    EXPECT_EQ(prioritise("com.example.other"), 1u) << "a lone placeholder without data aside is rescued";
    // Waits for the started rescue to finish, so that it does not run on into the teardown of the
    // fixture.
    ASSERT_TRUE(OBTestPump::runUntil([] { return DownloadController::controller()->rescuingBundleIdentifiersForTesting().empty(); }));
}
