#include "vendord/installs/ApplicationWorkspaceOperation.h"

#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/system/PSInstallProgress.h"
#include "vendord/installs/ApplicationWorkspaceClearProgressOperation.h"
#include "vendord/installs/ApplicationWorkspaceFailedPlaceholderOperation.h"
#include "vendord/installs/ApplicationWorkspaceFinishOperation.h"
#include "vendord/installs/ApplicationWorkspaceInstallPlaceholderOperation.h"
#include "vendord/installs/ApplicationWorkspaceProgressOperation.h"
#include "vendord/installs/ApplicationWorkspaceState.h"
#include "vendord/installs/ApplicationWorkspaceUninstallOperation.h"
#include "vendord/installs/InstallsTestFixture.h"

namespace {
class ApplicationWorkspaceOperationTest : public InstallsTestFixture {
protected:
    // Runs the operation; its success, or -1 when it never completed (or completed twice: -2).
    static int run(ApplicationWorkspaceOperation* operation) {
        int answer = -1;
        operation->runWithCompletionBlock([&](bool success, OBValue, Ref<OBError>) { answer = answer == -1 ? int(success) : -2; });
        return answer;
    }
    static bool placeholder(int64_t downloadID, const std::string& bundleID) {
        return run(ApplicationWorkspaceInstallPlaceholderOperation::initWithApplicationHandle_forceUpdate(handle(downloadID, bundleID).get(), false).get()) == 1;
    }
    static Ref<PSInstallProgress> progressOf(const std::string& bundleID) { return PSInstallProgress::progressForApplication_withPhase(bundleID, 0); }
    static bool hasPlaceholder(const std::string& bundleID) {
        return PSApplicationProxy::applicationProxyForIdentifier_placeholder(bundleID, true) != nullptr;
    }
};
}  // namespace

TEST_F(ApplicationWorkspaceOperationTest, TheOperationsReachThePlaceholderAndCompleteOnce) {
    // Progress: state 1 and the counts; without a bundle identifier nothing is touched.
    ASSERT_TRUE(placeholder(1, "com.example.one"));
    EXPECT_EQ(run(ApplicationWorkspaceProgressOperation::initWithApplicationDownloadProgress(
                      ApplicationDownloadProgress::make(handle(1, "com.example.one").get(), 30, 90).get()).get()), 1);
    ASSERT_TRUE(progressOf("com.example.one"));
    EXPECT_EQ(progressOf("com.example.one")->installState(), PSInstallStateDownloading);
    EXPECT_EQ(progressOf("com.example.one")->completedUnitCount(), 30);
    EXPECT_EQ(progressOf("com.example.one")->totalUnitCount(), 90);
    EXPECT_EQ(run(ApplicationWorkspaceProgressOperation::initWithApplicationDownloadProgress(
                      ApplicationDownloadProgress::make(handle(1, std::nullopt).get(), 1, 2).get()).get()), 1);

    // Finish: state 5 and the phase ended; an app that is not there is not finished.
    EXPECT_EQ(run(ApplicationWorkspaceFinishOperation::initWithApplicationHandle(handle(1, "com.example.one").get()).get()), 1);
    EXPECT_FALSE(progressOf("com.example.one"));
    EXPECT_TRUE(log.contains("Placeholder updated for (AH: T:3 / D:1 / B:com.example.one) success: 1"));
    EXPECT_EQ(run(ApplicationWorkspaceFinishOperation::initWithApplicationHandle(handle(2, "com.example.absent").get()).get()), 0);
    EXPECT_TRUE(log.contains("Placeholder not installed for (AH: T:3 / D:2 / B:com.example.absent) because application not installed"));

    // Failed: state 4 and the failed record completed; for an app that is gone at once.
    ASSERT_TRUE(placeholder(3, "com.example.three"));
    ASSERT_TRUE(ApplicationWorkspaceState::incompleteNotificationForFailedDownload_bundleIdentifier(3, "com.example.three"));
    EXPECT_EQ(run(ApplicationWorkspaceFailedPlaceholderOperation::initWithApplicationHandle(handle(3, "com.example.three").get()).get()), 1);
    EXPECT_TRUE(PSApplicationRecord::recordForBundleIdentifier("com.example.three")->dictionary()["InstallFailed"].boolValue());
    EXPECT_FALSE(ApplicationWorkspaceState::completeNotificationForFailedBundleIdentifier("com.example.three")) << "already complete";
    ASSERT_TRUE(ApplicationWorkspaceState::incompleteNotificationForFailedDownload_bundleIdentifier(4, "com.example.gone"));
    EXPECT_EQ(run(ApplicationWorkspaceFailedPlaceholderOperation::initWithApplicationHandle(handle(4, "com.example.gone").get()).get()), 1);
    EXPECT_FALSE(ApplicationWorkspaceState::completeNotificationForFailedBundleIdentifier("com.example.gone"));

    // Clear progress cancels it.
    ASSERT_TRUE(placeholder(5, "com.example.five"));
    PSApplicationWorkspace::defaultWorkspace()->installProgressForApplication_withPhase(
        PSApplicationProxy::applicationProxyForIdentifier_placeholder("com.example.five", true).get(), 0);
    EXPECT_EQ(run(ApplicationWorkspaceClearProgressOperation::initWithApplicationHandle(handle(5, "com.example.five").get()).get()), 1);
    EXPECT_TRUE(log.contains("Cancelled progress for (AH: T:3 / D:5 / B:com.example.five)"));

    // Uninstall: a progress past installing is left, the placeholder still goes; without one the record completes.
    ASSERT_TRUE(placeholder(6, "com.example.six"));
    if (auto p = PSApplicationWorkspace::defaultWorkspace()->installProgressForApplication_withPhase(
            PSApplicationProxy::applicationProxyForIdentifier_placeholder("com.example.six", true).get(), 0))
        p->setInstallState(3);
    EXPECT_EQ(run(ApplicationWorkspaceUninstallOperation::initWithApplicationHandle(handle(6, "com.example.six").get()).get()), 1);
    EXPECT_FALSE(hasPlaceholder("com.example.six"));
    EXPECT_FALSE(log.contains("Cancel progress (AH: T:3 / D:6"));
    ASSERT_TRUE(ApplicationWorkspaceState::incompleteNotificationForCanceledDownload_bundleIdentifier(7, "com.example.never"));
    EXPECT_EQ(run(ApplicationWorkspaceUninstallOperation::initWithApplicationHandle(handle(7, "com.example.never").get()).get()), 1);
    EXPECT_TRUE(log.contains("No placeholder, skipping uninstall for: (AH: T:3 / D:7 / B:com.example.never)"));
    EXPECT_FALSE(ApplicationWorkspaceState::completeNotificationForCanceledBundleIdentifier("com.example.never"));

    // The base completes at once, unsuccessful.
    EXPECT_EQ(run(ApplicationWorkspaceOperation::initWithApplicationHandle(handle(8, "com.example.base").get()).get()), 0);
}
