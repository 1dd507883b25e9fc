// The delegate's services host over a real launch: the sync manager and the library services reach the
// app through it (its kill-switch alert shows, the sync switches answer), and nothing of it is left
// once the delegate cleaned up or went away.
#include "app/shell/root/FLAppDelegateServicesHost.h"

#include "app/library/cloudsync/FLCloudSyncManager.h"
#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/shell/root/FLAppDelegate.h"
#include "app/shell/root/FLAppDelegateTesting.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLSyncUserDefaults.h"
#include "platform/net/OBReachability.h"
#include "platform/ui/UXAlertController.h"

#include <gtest/gtest.h>

namespace {

// Runs the host inside the shared launched-delegate fixture, with the network reported as
// unreachable so that results do not depend on the machine's connection.
class FLAppDelegateServicesHostTest : public appdelegatetest::LaunchedDelegateTest {
protected:
    void SetUp() override {
        LaunchedDelegateTest::SetUp();
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBNotReachable);
    }
    // Waits in the order the launch proceeds: the host exists, the main screen is shown, the
    // launch is complete. Each wait pumps until its condition holds or its limit passes.
    void launchToTheEnd() {
        launch();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->servicesHost() != nullptr; }, 60));
        ASSERT_TRUE(OBTestPump::runUntil(
            [&] { return delegate->appLaunchCoordinator()->appLaunchCoordinatorIsConditionSatisfied(FLAppLaunchConditionMainScreenShown); },
            60));
        // The hold is run out by moving the shared clock forward instead of really waiting; the
        // launch is expected to finish after that.
        OBClock::shared().advance(FLAppDelegate::kShowAssetHoldLimit);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->appLaunchCoordinator()->appLaunchCoordinatorHasAppLaunched(); }, 30));
    }
    UXViewController* rootTab() const { return dynamic_cast<UXViewController*>(delegate->mainViewController().get()); }
};

}  // namespace

TEST_F(FLAppDelegateServicesHostTest, TheSyncManagerAndTheServicesReachTheAppThroughIt) {
    launchToTheEnd();
    FLAppDelegateServicesHost* host = delegate->servicesHost();
    EXPECT_EQ(host->delegate(), delegate.get());
    EXPECT_EQ(FLLibraryServicesHost::sharedHost(), host);
    FLCloudSyncManager* sync = FLCloudSyncManager::sharedInstance();
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync->processorHelper().get(), host);

    // The sync switches are the delegate's answers.
    for (bool on : {false, true}) {
        // The two switches get opposite values in each round, so an answer taken from the wrong
        // one would show. With on false, annotation sync is off and collection sync must answer
        // true.
        FLSyncUserDefaults::setAnnotationSyncEnabled(on);
        FLSyncUserDefaults::setCollectionSyncEnabled(!on);
        EXPECT_EQ(host->isAnnotationSyncEnabledWithProcessor(nullptr), delegate->isAnnotationSyncEnabledWithProcessor(nullptr));
        EXPECT_EQ(host->isCollectionSyncEnabledWithProcessor(nullptr), !on);
    }
    FLSyncUserDefaults::setAnnotationSyncEnabled(true);
    FLSyncUserDefaults::setCollectionSyncEnabled(true);

    // The server's kill switch: its alert now shows over the app (it was dropped with no host to show it).
    FLCloudSyncManager::resetKillSwitchAlertForTesting();
    sync->showKillSwitchAlert();
    // The alert is looked for on the root tab controller, which shows that it went through the
    // host to the app's own screen.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return dynamic_cast<UXAlertController*>(rootTab()->presentedViewController()) != nullptr; }, 10));
    rootTab()->dismissViewControllerAnimated_completion(false, nullptr);

    // Cleaned up while the fixture still holds the delegate, so the shared host must be cleared by
    // the clean-up itself and not by the delegate's destruction.
    delegate->_cleanup();
    EXPECT_EQ(FLLibraryServicesHost::sharedHost(), nullptr) << "no host outlives the delegate's clean-up";
}

// Uses a delegate of its own that is never launched, so that dropping one reference is enough to
// destroy it.
TEST_F(FLAppDelegateServicesHostTest, WithTheDelegateGoneOnlyTheAppsSwitchesAnswer) {
    Ref<FLAppDelegate> alone = FLAppDelegate::make();
    Ref<FLAppDelegateServicesHost> host = FLAppDelegateServicesHost::makeWithDelegate(alone.get());
    // The host's reference is weak, so this releases the last strong one; the next check confirms
    // it.
    alone = nullptr;
    EXPECT_EQ(host->delegate(), nullptr);
    // Both values are tried because a fallback with a constant answer would pass one of the two
    // checks.
    FLSyncUserDefaults::setCollectionSyncEnabled(false);
    EXPECT_FALSE(host->isCollectionSyncEnabledWithProcessor(nullptr));
    FLSyncUserDefaults::setCollectionSyncEnabled(true);
    EXPECT_TRUE(host->isCollectionSyncEnabledWithProcessor(nullptr));
    bool ran = false;
    EXPECT_FALSE(host->processor_dispatchAsyncWithName_block(nullptr, "annotations", [&] { ran = true; }));
    // These two return nothing, so the check is that they come back quietly with no delegate to
    // receive them.
    host->processor_transactionDidFinish(nullptr, nullptr);
    host->processor_changedSyncingEnabled(nullptr, false);
    // Drained before the flag is read, so a block that had been queued despite the false answer
    // would have run by now and be caught.
    OBTestPump::drain();
    EXPECT_FALSE(ran);
}
